#pragma once
// Straight reading of the points of a point shapefile: the .shx index gives
// each record's offset and length in the .shp; a record holds its shape type
// and, for a point, x and y. Headers and record headers are big-endian,
// coordinates little-endian doubles.
#include <string>
#include <vector>

#include "map/shapefile.h"

namespace tarvel::map::detail {

// Reads the point of each of the `count` records of a Point, PointZ or
// PointM shapefile; isNull[i] is true for a null record. False when the
// files are not such a shapefile of `count` records or are inconsistent:
// the caller then reads the shapes through OGR.
bool readShpPoints(const std::string& shpPath, const std::string& shxPath, long count,
                   std::vector<Point>& points, std::vector<bool>& isNull);

}  // namespace tarvel::map::detail
