#pragma once
// Test shapefiles written with GDAL's OGR C API into a temporary folder, and
// byte patches that damage them the way real files get damaged.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <ogr_api.h>

namespace tarvel::map::test {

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

// Raw file edits.
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
void overwriteBytes(const std::string& path, std::size_t offset, const std::string& bytes);

// The .dbf beside a .shp.
std::string dbfOf(const std::string& shpPath);

// Writes text, padded with spaces to the field's width, into one cell of a
// .dbf, found from its own header; record -1 patches nothing.
void patchDbfCell(const std::string& dbfPath, long record, int field, const std::string& text);
// Sets a record's deletion flag byte ('*' deleted, ' ' not).
void patchDbfDeletionFlag(const std::string& dbfPath, long record, char flag);

}  // namespace tarvel::map::test
