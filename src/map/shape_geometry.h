#pragma once
// Whether a shape's geometry meets a rectangle: a point on or inside it, a
// line with a piece on or inside it, a polygon (rings by the even-odd rule)
// overlapping it or holding it.
#include "map/shapefile.h"

namespace tarvel::map {

// `r` must have its minimum corner first.
bool pointInRectangle(const Point& p, const Extents& r);
bool segmentMeetsRectangle(const Point& a, const Point& b, const Extents& r);
bool pointInRings(const Point& p, const std::vector<std::vector<Point>>& rings);
bool shapeMeetsRectangle(const Shape& shape, const Extents& r);

}  // namespace tarvel::map
