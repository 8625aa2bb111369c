#pragma once
// Small point shapefiles written for the chart tests, in a temporary folder
// removed with the fixture.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::charts_test {

// One point per row; every column is a real-valued attribute.
struct PointTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;  // one value per column
    std::vector<std::string> textColumn;    // optional text column "NOTE", one per row
};

class TempShapefiles {
public:
    TempShapefiles();
    ~TempShapefiles();
    // Writes NAME.shp and returns its path.
    std::string write(const std::string& name, const PointTable& table);

private:
    std::filesystem::path dir_;
};

}  // namespace tarvel::charts_test
