#pragma once
// Ordinary kriging onto a grid with its kriging variance beside the
// estimate, for comparisons that need the estimate's standard error.
#include <vector>

#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

struct KrigedSurface {
    Grid estimate;  // as interpolate() gives it for "Ord. Kriging", with the model in its metadata
    Grid variance;  // the kriging variance of each cell's estimate (the point at its centre)
};

// The same cells get a value as interpolate() gives them (a point within
// the radius); throws as interpolate() does.
KrigedSurface krigeWithVariance(const std::vector<SurfacePoint>& points, const GridGeometry& geometry,
                                const InterpolationSettings& settings, const Progress& progress = {});

}  // namespace tarvel::surface
