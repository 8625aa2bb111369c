#pragma once
// Small point shapefiles written by the tests, in a temporary folder that is
// removed with the fixture.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::test {

// One point per row. Real columns are written as Real(24.10); text columns
// (optional) hold one text per row.
struct PointTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;  // one value per real column
    std::vector<std::string> textColumns;
    std::vector<std::vector<std::string>> texts;  // per row, one per text column
};

// Builds a table from columns of values: {"YIELD", {...}}, {"ELEV", {...}}.
PointTable tableOf(const std::vector<std::pair<std::string, std::vector<double>>>& columns);

class TempShapefiles {
public:
    TempShapefiles();
    ~TempShapefiles();
    TempShapefiles(const TempShapefiles&) = delete;
    TempShapefiles& operator=(const TempShapefiles&) = delete;

    // Writes NAME.shp (with .shx, .dbf) and returns its path.
    std::string write(const std::string& name, const PointTable& table);
    std::filesystem::path dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace tarvel::test
