#pragma once
// The six ways of making a surface from points, by the captions of the
// contour options.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "surface/grid.h"
#include "surface/progress.h"

namespace tarvel::surface {

// In the order of the option buttons.
enum class Method { IDW1, CFWAI, OrdinaryKriging, IDW2, CFWPAI, NaturalNeighbour };

// "IDW1", "CFWAI", "Ord. Kriging", "IDW2", "CFWPAI", "Nat. Neighbor."
std::string_view captionOf(Method method);
// The method's full name, for the option's tooltip.
std::string_view fullNameOf(Method method);
std::optional<Method> methodFromCaption(std::string_view caption);

struct InterpolationSettings {
    double radius = 10;    // search radius, the map's units
    int maxPoints = 12;    // nearest points the IDW methods use
    double noData = -9999;
};

// The surface on the given grid. Cells with no point within the radius have
// no value (for every method, so a surface keeps to the field). Throws
// Cancelled when progress says so, std::invalid_argument for settings that
// make no sense (radius not positive, an empty grid), std::runtime_error
// with a message when kriging finds no variogram to fit.
Grid interpolate(const std::vector<SurfacePoint>& points, const GridGeometry& geometry, Method method,
                 const InterpolationSettings& settings, const Progress& progress = {});

// The gdal_grid algorithm text that makes the same surface
// ("invdistnn:power=2:radius=10:max_points=12:nodata=-9999"); empty for the
// methods gdal_grid does not have (kriging, natural neighbour).
std::string gdalGridAlgorithm(Method method, const InterpolationSettings& settings);

}  // namespace tarvel::surface
