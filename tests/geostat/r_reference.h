#pragma once
// Runs tests/geostat/gstat_reference.R (R with gstat and spdep) on points
// written to a fresh folder and reads back its table of numbers.
#include <string>
#include <vector>

namespace geostat_test {

struct Columns {
    std::vector<double> x, y, z;
};

// True when Rscript runs and loads gstat and spdep (checked once).
bool referenceAvailable();

// Writes name.csv with the given header and columns (same lengths) in dir.
void writeCsv(const std::string& path, const std::vector<std::string>& header,
              const std::vector<std::vector<double>>& columns);

// A new empty folder under the test's temporary folder.
std::string freshFolder(const std::string& name);

// Runs the script in MODE on DIR (points.csv and what the mode needs must
// be there) and returns the rows of DIR/out.csv as numbers (texts that are
// not numbers are NaN).
std::vector<std::vector<double>> runReference(const std::string& mode, const std::string& dir);

}  // namespace geostat_test
