#pragma once
// The second step of "Compare Layers": each layer's surface on the common
// grid (a point layer interpolated, a grid layer's cells sampled), and the
// common cells, where every layer has a value.
#include <string>
#include <vector>

#include "common/outcome.h"
#include "engine/surface/compare_grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/kriged_surface.h"
#include "engine/surface/methods.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

// How the point layers' surfaces are made on the common grid. One value for
// every choice of the method, so that a method's further options (those of
// the kriging) are added here and reach each layer's surface unchanged.
struct SurfaceRecipe {
    Method method = Method::IDW1;
    InterpolationSettings settings;  // the radius resolved, no-data kCompareNoData
    // With kriging: the block each cell's estimate is the mean over (a
    // block size of 0: the point at the cell's centre) and its neighbours.
    KrigingOptions kriging;
};

struct LayerSurface {
    std::vector<double> values;         // kCompareNoData where none
    std::vector<double> standardError;  // the kriging standard error (kriging only; else empty)
    std::string krigingModel;           // "MODEL=… SILL=…" of the fitted variogram (kriging only)
};

// The layers' surfaces, in their order; the progress divided among them.
// Throws as interpolate() does (Cancelled, a variogram that cannot be fitted).
std::vector<LayerSurface> layerSurfaces(const CommonGrid& grid, const SurfaceRecipe& recipe,
                                        const Progress& progress = {});

struct CommonCells {
    std::vector<char> mask;  // per cell of the grid: every layer has a value
    std::size_t count = 0;
};

// The cells where every surface has a value. Fails when there is none: for
// a point layer with points on the grid but no cell with a value the radius
// is named, else the layers do not overlap.
Outcome<CommonCells> commonCells(const CommonGrid& grid, const std::vector<LayerSurface>& surfaces);

}  // namespace tarvel::surface
