#pragma once
// A surface from points by one of the six methods of the contour options
// (methods.h).
#include <string>
#include <vector>

#include "engine/surface/grid.h"
#include "engine/surface/methods.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

struct InterpolationSettings {
    double radius = 10;  // search radius, the map's units
    int maxPoints = 12;  // nearest points the IDW methods use
    double noData = -9999;
};

// The surface on the given grid. Cells with no point within the radius have
// no value (for every method, so a surface keeps to the field). Throws
// Cancelled when progress says so, and std::runtime_error with the reason
// for settings that make no sense (a radius that is not a positive number,
// an empty grid) and when kriging finds no variogram to fit.
Grid interpolate(const std::vector<SurfacePoint>& points, const GridGeometry& geometry, Method method,
                 const InterpolationSettings& settings, const Progress& progress = {});

// The gdal_grid algorithm text that makes the same surface
// ("invdistnn:power=2:radius=10:max_points=12:nodata=-9999"); empty for the
// methods gdal_grid does not have (kriging, natural neighbour).
std::string gdalGridAlgorithm(Method method, const InterpolationSettings& settings);

}  // namespace tarvel::surface
