#include "engine/surface/compare_layers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "engine/geostat/kriged_difference.h"
#include "engine/surface/grid_checks.h"

namespace tarvel::surface {

namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;

GridColorScheme classRamp() {
    GridColorScheme s;
    s.low = 1;
    s.high = 3;
    s.stops = {rgb(26, 150, 65), rgb(215, 25, 28), rgb(255, 255, 0)};
    return s;
}

// Not significant in light grey, apart from the cells without a value.
GridColorScheme significanceRamp() {
    GridColorScheme s = divergingRamp(0, 1);
    s.stops = {rgb(215, 25, 28), rgb(220, 220, 220), rgb(26, 150, 65)};
    return s;
}

// How far a diverging ramp reaches from its centre: the 98th percentile of
// the distances of the cells' values from it, so that a few extreme cells
// (a relative difference over a yield near 0) do not wash out the rest;
// cells beyond take the ramp's end colours.
double rampReach(const Grid& g, double centre) {
    std::vector<double> d;
    for (std::size_t c = 0; c < g.values.size(); ++c)
        if (g.hasValue(c)) d.push_back(std::abs(g.values[c] - centre));
    if (d.empty()) return 1;
    const auto k = static_cast<std::ptrdiff_t>(0.98 * static_cast<double>(d.size() - 1));
    std::nth_element(d.begin(), d.begin() + k, d.end());
    return d[static_cast<std::size_t>(k)] > 0 ? d[static_cast<std::size_t>(k)] : 1;
}

// The point layers' recipe on a grid of `cell`: the radius given, else
// kRadiusCells cells; kriged as blocks of the size given, else of the cell.
SurfaceRecipe recipeFor(const CompareOptions& options, double cell) {
    const SurfaceOptions& o = options.surface;
    SurfaceRecipe r;
    r.method = o.method;
    r.settings.radius = o.radius > 0 ? o.radius : kRadiusCells * cell;
    r.settings.maxPoints = o.maxPoints;
    r.settings.noData = kCompareNoData;
    const double block = options.blockSize.value_or(cell);
    if (block != 0) r.kriging = KrigingOptions::blocks(block);  // a negative one fails there
    return r;
}

// "A", "B", … for the layers in order.
std::string letterOf(std::size_t i) { return std::string(1, static_cast<char>(i < 26 ? 'A' + i : '?')); }

// What every comparison grid carries: the layers compared (with their
// fitted kriging models), the method and the grid.
Metadata commonMetadata(const std::vector<CompareSource>& sources, const std::vector<LayerSurface>& surfaces,
                        const SurfaceRecipe& recipe, double cell) {
    Metadata meta;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        meta.emplace_back("TARVEL_COMPARE_" + letterOf(i),
                          sources[i].name + (sources[i].column.empty() ? "" : " " + sources[i].column));
        if (!surfaces[i].krigingModel.empty())
            meta.emplace_back("KRIGING_MODEL_" + letterOf(i), surfaces[i].krigingModel);
    }
    meta.emplace_back("TARVEL_METHOD", std::string(captionOf(recipe.method)));
    meta.emplace_back("TARVEL_CELL_SIZE", plainText(cell));
    meta.emplace_back("TARVEL_SEARCH_RADIUS", plainText(recipe.settings.radius));
    if (recipe.method == Method::OrdinaryKriging)
        meta.emplace_back("TARVEL_BLOCK_SIZE", plainText(recipe.kriging.blockSize));
    return meta;
}

void addMetadata(Metadata& meta, const DifferenceSummary& d) {
    meta.emplace_back("TARVEL_DIFFERENCE_CELLS", std::to_string(d.cells));
    meta.emplace_back("TARVEL_DIFFERENCE_MEAN", plainText(d.mean));
    meta.emplace_back("TARVEL_DIFFERENCE_SD", plainText(d.sd));
    meta.emplace_back("TARVEL_SHARE_B_HIGHER", plainText(d.shareBHigher));
    if (!d.kriged) return;
    meta.emplace_back("TARVEL_SHARE_SIG_HIGHER", plainText(d.shareSigHigher));
    meta.emplace_back("TARVEL_SHARE_SIG_LOWER", plainText(d.shareSigLower));
    meta.emplace_back("TARVEL_SHARE_EXPECTED_BY_CHANCE", plainText(d.shareExpectedByChance));
    meta.emplace_back("TARVEL_SIGNIFICANCE",
                      "|B - A| / sqrt(sigma_A^2 + sigma_B^2) > " +
                          plainText(geostat::twoSidedCriticalZ(d.shareExpectedByChance)) + " (two-sided, " +
                          plainText(100 * d.shareExpectedByChance) + " %)");
}

void addMetadata(Metadata& meta, const StabilitySummary& st) {
    meta.emplace_back("TARVEL_STABILITY_CELLS", std::to_string(st.cells));
    meta.emplace_back("TARVEL_CV_THRESHOLD", plainText(st.cvThreshold));
    meta.emplace_back("TARVEL_SHARE_HIGH_STABLE", plainText(st.shareHighStable));
    meta.emplace_back("TARVEL_SHARE_LOW_STABLE", plainText(st.shareLowStable));
    meta.emplace_back("TARVEL_SHARE_UNSTABLE", plainText(st.shareUnstable));
}

ComparisonLayer layer(ComparisonKind kind, Grid grid, const Metadata& meta, GridColorScheme scheme,
                      std::optional<Grid> standardError = std::nullopt) {
    grid.metadata = meta;
    return {kind, std::move(grid), std::move(scheme), std::move(standardError)};
}

// The mean of a surface over the common cells.
double commonMean(const LayerSurface& s, const CommonCells& common) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t c = 0; c < s.values.size(); ++c)
        if (common.mask[c]) {
            sum += s.values[c];
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0;
}

// `range` > 0 is the user's reach of "B − A"; "B / A − 1" reaches as far
// in per cent of A's mean (`meanA`), so that a cell at the end of one ramp
// is near the end of the other. Kriged, each layer carries its standard
// error, "significant" that of the difference.
void addDifferenceLayers(Comparison& r, Difference d, const Metadata& meta, double range, double meanA) {
    const bool given = range > 0 && std::isfinite(range);
    const GridColorScheme diffRamp = divergingRamp(0, given ? range : rampReach(d.difference, 0));
    const GridColorScheme relRamp =
        divergingRamp(0, given && meanA > 0 ? 100 * range / meanA : rampReach(d.relative, 0));
    const bool kriged = d.summary.kriged;
    std::optional<Grid> diffError, relError;
    if (kriged) {
        diffError = std::move(d.differenceError);
        relError = std::move(d.relativeError);
    }
    r.layers.push_back(layer(ComparisonKind::Difference, std::move(d.difference), meta, diffRamp, diffError));
    r.layers.push_back(layer(ComparisonKind::Relative, std::move(d.relative), meta, relRamp, relError));
    if (kriged)
        r.layers.push_back(layer(ComparisonKind::Significant, std::move(d.significant), meta,
                                 significanceRamp(), std::move(diffError)));
    r.difference = d.summary;
}

void addStabilityLayers(Comparison& r, Stability st, const Metadata& meta) {
    const GridColorScheme meanRamp = divergingRamp(100, rampReach(st.meanRelative, 100));
    const GridColorScheme cvRamp = presetRamp(5, 0, std::max(rampReach(st.cv, 0), st.summary.cvThreshold));
    r.layers.push_back(layer(ComparisonKind::MeanRelative, std::move(st.meanRelative), meta, meanRamp));
    r.layers.push_back(layer(ComparisonKind::CV, std::move(st.cv), meta, cvRamp));
    r.layers.push_back(layer(ComparisonKind::Stability, std::move(st.classes), meta, classRamp()));
    r.stability = st.summary;
}

}  // namespace

GridColorScheme divergingRamp(double centre, double reach) {
    if (!(reach > 0) || !std::isfinite(reach)) reach = 1;
    GridColorScheme s;
    s.low = centre - reach;
    s.high = centre + reach;
    s.stops = {rgb(215, 25, 28), rgb(253, 174, 97), rgb(255, 255, 255), rgb(166, 217, 106), rgb(26, 150, 65)};
    return s;
}

Outcome<Comparison> compareLayers(const std::vector<CompareSource>& sources, const CompareOptions& options,
                                  const Progress& progress) {
    using Result = Outcome<Comparison>;
    try {
        const Outcome<CommonGrid> grid =
            commonGrid(sources, options.surface.cellSize, options.coordinateSystemWkt);
        if (!grid) return Result::failure(grid.reason());
        progress.check(0.02);
        const double cell = grid->geometry.cellSize;
        const SurfaceRecipe recipe = recipeFor(options, cell);
        const std::vector<LayerSurface> surfaces = layerSurfaces(*grid, recipe, progress.part(0.02, 0.92));
        const Outcome<CommonCells> common = commonCells(*grid, surfaces);
        if (!common) return Result::failure(common.reason());
        if (options.surface.radius > 0)
            if (const auto few = tooShortRadius(common->count, options.surface.radius, cell,
                                                grid->overlap.xMax - grid->overlap.xMin,
                                                grid->overlap.yMax - grid->overlap.yMin))
                return Result::failure(*few);

        Comparison r;
        r.geometry = grid->geometry;
        Metadata meta = commonMetadata(sources, surfaces, recipe, cell);
        if (sources.size() == 2) {
            Difference d = differenceOf(*grid, surfaces[0], surfaces[1], *common);
            addMetadata(meta, d.summary);
            addDifferenceLayers(r, std::move(d), meta, options.colourRange, commonMean(surfaces[0], *common));
        } else {
            Outcome<Stability> st = stabilityOf(*grid, surfaces, *common, options.cvThreshold);
            if (!st) return Result::failure(st.reason());
            addMetadata(meta, st->summary);
            addStabilityLayers(r, std::move(st.value()), meta);
        }
        progress.check(1);
        return Result::success(std::move(r));
    } catch (const Cancelled&) {
        return Result::cancel();
    } catch (const std::exception& e) {
        return Result::failure(e.what());
    }
}

}  // namespace tarvel::surface
