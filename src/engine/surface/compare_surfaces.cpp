/*
 * Turns each placed layer into one value per cell of the common grid, then intersects the results
 * into a mask. The surfaces keep the order of the grid's layers, and commonCells relies on this
 * when it looks up the layer behind a surface to explain an empty intersection. Both steps mark a
 * missing value by kCompareNoData.
 */
#include "engine/surface/compare_surfaces.h"

#include <algorithm>
#include <cmath>

namespace tarvel::surface {

namespace {

// NaN and infinities count as missing as well, so sums over the common cells stay free of them.
bool hasValue(double v) { return v != kCompareNoData && std::isfinite(v); }

// The fitted model as the kriging's metadata gives it, without the
// "KRIGING_" of its keys and without the neighbourhood and block sizes (the
// comparison's metadata names the block once).
std::string modelText(const Grid& estimate) {
    std::string model;
    // The 8 is the length of "KRIGING_", so every key that gets here must have at least 8
    // characters, or substr throws. KRIGING_SILL with the value 2 becomes "SILL=2"; the pairs are
    // separated by a space.
    for (const auto& [key, value] : estimate.metadata)
        if (key != "KRIGING_NMAX" && key != "KRIGING_BLOCK")
            model += (model.empty() ? "" : " ") + key.substr(8) + "=" + value;
    return model;
}

LayerSurface layerSurface(const PlacedLayer& layer, const CommonGrid& grid, const SurfaceRecipe& recipe,
                          const Progress& progress) {
    LayerSurface s;
    // A layer with cells of its own is sampled whatever the recipe's method, and so has neither a
    // standard error nor a model text, even in a kriged comparison.
    if (layer.source->cells) {
        s.values = sampledCells(layer, grid);
        progress.check(1);
    } else if (recipe.method == Method::OrdinaryKriging) {
        KrigedSurface k =
            krigeWithVariance(layer.points(), grid.geometry, recipe.settings, recipe.kriging, progress);
        // The model text and the standard error are read while k is still whole; the estimate's
        // values are moved out last.
        s.krigingModel = modelText(k.estimate);
        s.standardError = k.standardError().values;
        s.values = std::move(k.estimate.values);
    } else {
        s.values =
            interpolate(layer.points(), grid.geometry, recipe.method, recipe.settings, progress).values;
    }
    return s;
}

}  // namespace

std::vector<LayerSurface> layerSurfaces(const CommonGrid& grid, const SurfaceRecipe& recipe,
                                        const Progress& progress) {
    std::vector<LayerSurface> surfaces;
    // Equal slices of the progress, whatever a layer's size: of four layers, the second runs from
    // 0.25 to 0.5.
    const double share = 1.0 / static_cast<double>(grid.layers.size());
    for (std::size_t i = 0; i < grid.layers.size(); ++i)
        surfaces.push_back(
            layerSurface(grid.layers[i], grid, recipe,
                         progress.part(share * static_cast<double>(i), share * static_cast<double>(i + 1))));
    return surfaces;
}

Outcome<CommonCells> commonCells(const CommonGrid& grid, const std::vector<LayerSurface>& surfaces) {
    CommonCells common;
    const std::size_t n = grid.geometry.cellCount();
    common.mask.assign(n, 1);
    // One surface without a value is enough to drop the cell; the count is taken after all of them
    // have been looked at.
    for (std::size_t c = 0; c < n; ++c) {
        for (const LayerSurface& s : surfaces)
            if (!hasValue(s.values[c])) common.mask[c] = 0;
        common.count += common.mask[c] ? 1 : 0;
    }
    if (common.count > 0) return Outcome<CommonCells>::success(std::move(common));
    // A point layer with points on the grid but no cell with a value: the
    // radius is what is wrong.
    const GridGeometry& g = grid.geometry;
    // The first layer that fits is the one named. A layer with a value in some cell is passed
    // over, even if that cell is not common.
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const bool none = std::none_of(surfaces[i].values.begin(), surfaces[i].values.end(), hasValue);
        const std::vector<SurfacePoint>& points = grid.layers[i].points();
        // The edges of the grid count as inside; originY is its upper edge, yMin() its lower.
        const bool pointsOnGrid = std::any_of(points.begin(), points.end(), [&](const SurfacePoint& q) {
            return q.x >= g.originX && q.x <= g.xMax() && q.y >= g.yMin() && q.y <= g.originY;
        });
        if (none && pointsOnGrid)
            return Outcome<CommonCells>::failure(
                grid.layers[i].source->name +
                " has no value on the common grid; a larger search radius may "
                "give some.");
    }
    return Outcome<CommonCells>::failure("The layers do not overlap.");
}

}  // namespace tarvel::surface
