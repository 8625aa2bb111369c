#pragma once
// The gridding methods, each filling a grid's values row by row. Internal to
// interpolation.cpp.
#include <vector>

#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/kriged_surface.h"
#include "engine/surface/point_buckets.h"
#include "engine/surface/progress.h"

namespace tarvel::surface::detail {

// Inverse distance to a power over the maxPoints nearest points within the
// radius (gdal_grid's invdistnn).
void inverseDistanceNearest(const PointBuckets& points, const GridGeometry& g, double power,
                            const InterpolationSettings& s, std::vector<double>& out,
                            const Progress& progress);

// Plain average of all points within the radius (gdal_grid's average).
void windowAverage(const PointBuckets& points, const GridGeometry& g, const InterpolationSettings& s,
                   std::vector<double>& out, const Progress& progress);

// Inverse distance to a power over all points within the radius (gdal_grid's
// invdist with radius1 = radius2 = radius and no point limit).
void windowInverseDistance(const PointBuckets& points, const GridGeometry& g, double power,
                           const InterpolationSettings& s, std::vector<double>& out,
                           const Progress& progress);

// Discrete Sibson natural-neighbour interpolation: each cell takes the value
// of its nearest point and spreads it over the disc reaching to that point;
// a cell's value is the mean of what reaches it. Cells with no point within
// the radius have no value and spread nothing.
void naturalNeighbour(const PointBuckets& points, const GridGeometry& g, const InterpolationSettings& s,
                      std::vector<double>& out, const Progress& progress);

// Ordinary kriging with the best of the spherical, exponential and Gaussian
// variogram models (with a nugget) fitted to the points' empirical
// variogram, from the nearest points (30 by default); only the cells with a point within
// the radius are estimated. Adds the model to the grid's metadata. With
// `variance`, also the kriging variance of each cell (noData where none).
// `kriging` sets the block and the neighbours (kriged_surface.h).
void ordinaryKriging(const std::vector<SurfacePoint>& points, const PointBuckets& buckets, Grid& grid,
                     const InterpolationSettings& s, const Progress& progress,
                     std::vector<double>* variance = nullptr, const KrigingOptions& kriging = {});

}  // namespace tarvel::surface::detail
