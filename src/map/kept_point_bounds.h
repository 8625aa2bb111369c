#pragma once
// The bounds of some records of a point shapefile, read straight from its
// .shp in blocks, without holding its points: what the kept-records view of
// a cleaned log needs before (and often instead of) its shapes.
#include <optional>
#include <string>
#include <vector>

#include "map/geometry.h"

namespace tarvel::map {

// The bounds of the points of `records` (ascending 0-based record indices;
// null shapes left out) of the .shp at shpPath, which holds `count` records.
// Nullopt when the file is not a point, point-Z or point-M shapefile whose
// records stand in order, or cannot be read: the caller then takes the
// bounds from the shapes. A file with no kept point gives empty bounds.
std::optional<Extents> pointBoundsOfRecords(const std::string& shpPath, const std::vector<long>& records,
                                            long count);

}  // namespace tarvel::map
