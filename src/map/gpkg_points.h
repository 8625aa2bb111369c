#pragma once
// A GeoPackage point layer read straight from its SQLite table, the way the
// shapefile reader reads a .shp and .dbf straight: in ranges of the feature
// id, each on a thread with a read-only connection of its own, the ranges
// joined in order. The layout (fields, their types, the geometry and id
// columns) comes from OGR; this reads the rows only. A layer with a column
// this does not read as OGR would (dates, lists, binary) is left to OGR.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <ogr_api.h>

#include "map/vector_source.h"

namespace tarvel::map::detail {

struct GeoPackageLayer {
    std::string path, table, fidColumn, geometryColumn;
    std::vector<Field> fields;  // Integer, Double and String only
    long long records = 0;      // as OGR counts them
};

// The layout of an open GeoPackage layer as OGR describes it.
GeoPackageLayer geoPackageLayerOf(const std::string& path, OGRLayerH layer);

// Every record's cells and point; nullopt when the table cannot be read so
// (then OGR reads it).
std::optional<SourceTable> readGeoPackagePoints(const GeoPackageLayer& layer);

// One field's cells in the order of the ids, through SQL: into `numbers`
// (NaN where a cell is empty) for a numeric field, else into `texts`; false
// when the table has not `records` rows or a cell is not of the field's kind.
bool readGeoPackageColumn(const GeoPackageLayer& layer, int field, long long records,
                          std::vector<double>& numbers, TextCells& texts);

// The point of a GeoPackage geometry blob (header "GP", then WKB); false for
// an empty or non-point geometry.
bool geoPackagePoint(const unsigned char* blob, std::size_t size, Point& out);

}  // namespace tarvel::map::detail
