#pragma once
// Ordinary kriging onto a grid with its kriging variance beside the
// estimate, for comparisons that need the estimate's standard error: of the
// point at each cell's centre, or of the mean over a square block centred
// there (block kriging, engine/geostat/block_kriging.h).
#include <vector>

#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

// The points a block's mean is kriged from by default, more than a point's
// 30: a block's mean averages the record-to-record noise over every point
// with weight, so the nugget's part of its error (about nugget / n) shrinks
// with n; with 30 points two years' blocks can hardly tell a difference of
// two thirds of the noise's SD, with 48 they do (tests/geostat), at about
// 3 x the time of point kriging.
inline constexpr int kBlockNeighbours = 48;

struct KrigingOptions {
    // Side of the square block whose mean each cell estimates, the map's
    // units; 0 estimates the point at the cell's centre. A comparison of
    // means per cell takes the cell's size.
    double blockSize = 0;
    // The nearest points each estimate uses (nmax), at least 1.
    int neighbours = 30;

    // Blocks of the given side (a comparison's cell) from kBlockNeighbours points.
    static KrigingOptions blocks(double side) { return {side, kBlockNeighbours}; }
};

struct KrigedSurface {
    Grid estimate;  // as interpolate() gives it for "Ord. Kriging", with the model in its metadata
    Grid variance;  // the kriging variance of each cell's estimate (of the point or the block)

    // The square root of the variance, cell by cell (noData where it has none).
    Grid standardError() const;
};

// The same cells get a value as interpolate() gives them (a point within
// the radius); throws as interpolate() does, and std::invalid_argument for
// a block size that is negative or not finite. With a block, the estimate's
// metadata also names its size (KRIGING_BLOCK).
KrigedSurface krigeWithVariance(const std::vector<SurfacePoint>& points, const GridGeometry& geometry,
                                const InterpolationSettings& settings, const Progress& progress = {});
KrigedSurface krigeWithVariance(const std::vector<SurfacePoint>& points, const GridGeometry& geometry,
                                const InterpolationSettings& settings, const KrigingOptions& options,
                                const Progress& progress = {});

}  // namespace tarvel::surface
