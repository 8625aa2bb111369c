#pragma once
// The shapefiles that tests write, with GDAL, into temporary folders that
// are removed with them: any geometry and columns (writeShapefile), or a
// table of points with real and text columns (TempShapefiles).
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <ogr_api.h>

namespace tarvel::test {

struct ColumnSpec {
    std::string name;
    OGRFieldType type = OFTReal;
    int width = 10;
    int precision = 3;
};

// One feature: its geometry as WKT (empty: none) and its cells as texts
// (nullopt: left unset, which the driver writes as a null cell).
struct Row {
    std::string wkt;
    std::vector<std::optional<std::string>> cells;
};

// A fresh temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes a shapefile with the driver; returns the .shp path.
std::string writeShapefile(const std::string& shpPath, OGRwkbGeometryType geometry,
                           const std::vector<ColumnSpec>& columns, const std::vector<Row>& rows);

// A point at (i, 2i) for each row of cells.
std::vector<Row> pointRows(const std::vector<std::vector<std::optional<std::string>>>& cells);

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

// Point at (r mod 50, r div 50) for row r.
class TempShapefiles {
public:
    TempShapefiles();

    // Writes NAME.shp (with .shx, .dbf) and returns its path.
    std::string write(const std::string& name, const PointTable& table);
    std::filesystem::path dir() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace tarvel::test
