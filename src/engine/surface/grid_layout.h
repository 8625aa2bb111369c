#pragma once
// The grid a surface is computed on: the points' extents snapped outwards to
// whole cells, with a cell size taken from the points' spacing. Points or a
// size that give no grid (none, spread beyond any finite extent, a size that
// is not positive or gives too many cells) throw std::runtime_error with the
// reason.
#include <vector>

#include "engine/surface/grid.h"

namespace tarvel::surface {

constexpr double kMaxCells = 4.0e6;

// Median distance from a point to its nearest other point (taken on a
// sample of at most 20 000 points); 0 when every point lies on another.
double medianNearestDistance(const std::vector<SurfacePoint>& points);

// Twice the median nearest-neighbour distance, made larger where that would
// give more than kMaxCells cells over the points' extents. Points of a
// yield monitor lie close along a pass and a swath apart across: twice the
// spacing along the pass keeps a cell to about one point, so the surface
// follows the field without being mostly noise.
double chooseCellSize(const std::vector<SurfacePoint>& points);

// The points' extents snapped outwards to multiples of cellSize, at least
// one cell each way.
GridGeometry gridOverPoints(const std::vector<SurfacePoint>& points, double cellSize);

}  // namespace tarvel::surface
