#pragma once
// A polygon shapefile written straight from rings already oriented as the
// format wants them (outlines clockwise, holes counter-clockwise), with
// columns of real numbers. GDAL's writer checks every ring of a polygon
// against every other one to orient them, which takes most of a second for
// the bands of a large field; these rings need no such check.
#include <string>
#include <vector>

#include "map/geometry.h"

namespace tarvel::surface {

struct PolygonRecord {
    std::vector<std::vector<map::Point>> rings;  // each closed
    std::vector<double> values;                  // one per column
};

// Writes path (.shp) and its .shx, .dbf, .cpg and, with a coordinate system,
// .prj, through GDAL's file layer (so /vsimem/ paths work). Columns are
// numbers of width 24 with 15 decimals (fewer where a value needs the
// room). Throws std::runtime_error with the reason when a file cannot be
// written.
void writePolygonShapefile(const std::string& path, const std::vector<std::string>& columns,
                           const std::vector<PolygonRecord>& records, const std::string& coordinateSystemWkt);

}  // namespace tarvel::surface
