/*
 * Turns scattered points into a kriged grid: points sharing a position are merged, one variogram
 * model is fitted to the whole set, and the cells near enough to a point are estimated from it.
 * Rows may run at the same time, sharing the kriging object and two counters while writing
 * separate cells. The counters are read once the rows are done, and a single unsolvable cell fails
 * the whole grid. A separate step turns a variance grid into standard errors.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/ordinary_kriging.h"
#include "engine/geostat/variogram_fit.h"
#include "engine/surface/kriged_surface.h"
#include "engine/surface/method_kernels.h"
#include "engine/surface/parallel_rows.h"

namespace tarvel::surface::detail {

namespace {

// Points at one position make the kriging system singular (two equal rows):
// their values are averaged into the first of them, as gstat's users are
// told to do (zerodist, remove.duplicates). The other points keep their
// order, so that points without a shared position give what they gave.
std::vector<SurfacePoint> averagedAtSharedPositions(const std::vector<SurfacePoint>& points) {
    // Indices are sorted instead of the points, so the input order survives for the output. Equal
    // positions are ordered by index, which makes the first of a run its earliest point, the one
    // that receives the mean.
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const SurfacePoint &p = points[a], &q = points[b];
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && a < b)));
    });
    std::vector<SurfacePoint> kept = points;
    std::vector<bool> dropped(points.size(), false);
    // Each pass handles one run [i, j) of exactly equal positions. Values 4 and 6 at one spot give
    // sum 10 and j - i = 2: the earlier point becomes 5, the later is dropped. Coordinates that
    // differ in the last digit remain two points.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        double sum = 0;
        const SurfacePoint& first = points[order[i]];
        for (; j < order.size() && points[order[j]].x == first.x && points[order[j]].y == first.y; ++j)
            sum += points[order[j]].z;
        if (j - i > 1) {
            kept[order[i]].z = sum / static_cast<double>(j - i);
            for (std::size_t k = i + 1; k < j; ++k) dropped[order[k]] = true;
        }
        i = j;
    }
    std::vector<SurfacePoint> merged;
    merged.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!dropped[i]) merged.push_back(kept[i]);
    return merged;
}

}  // namespace

void ordinaryKriging(const std::vector<SurfacePoint>& points, const PointBuckets& buckets, Grid& grid,
                     const InterpolationSettings& s, const Progress& progress, std::vector<double>* variance,
                     const KrigingOptions& options) {
    const double blockSize = options.blockSize;
    const int neighbours = std::max(1, options.neighbours);
    // The negated comparison refuses NaN along with negative sizes; isfinite adds infinity.
    if (!(blockSize >= 0) || !std::isfinite(blockSize))
        throw std::invalid_argument("The block size must be a finite number, 0 or more.");
    const std::vector<SurfacePoint> unique = averagedAtSharedPositions(points);
    std::vector<double> x(unique.size()), y(unique.size()), z(unique.size());
    for (std::size_t i = 0; i < unique.size(); ++i) {
        x[i] = unique[i].x;
        y[i] = unique[i].y;
        z[i] = unique[i].z;
    }
    const auto variogram = geostat::empiricalVariogram(x, y, z);
    if (!variogram) throw std::runtime_error("Kriging needs a variogram: " + variogram.reason());
    const auto fit = geostat::fitBestVariogram(*variogram);
    if (!fit) throw std::runtime_error("Kriging needs a variogram model: " + fit.reason());
    progress.check(0.05);
    const geostat::VariogramModel& model = fit->model;
    const geostat::OrdinaryKriging kriging(x, y, z, model, neighbours);
    const GridGeometry& g = grid.geometry;
    std::atomic<long> singular{0}, reached{0};
    // Filled beforehand, so that cells skipped by the radius test below keep noData.
    if (variance) variance->assign(g.cellCount(), s.noData);
    forEachRow(
        g.rows,
        [&](int row) {
            const double cy = g.centreY(row);
            for (int col = 0; col < g.columns; ++col) {
                const double cx = g.centreX(col);
                double d2 = 0, nearestZ = 0;
                double& cell =
                    grid.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                static_cast<std::size_t>(col)];
                // The radius only decides whether a cell gets a value; the kriging itself is
                // limited by the neighbour count. The distance and value returned here are not
                // used.
                if (!buckets.nearest(cx, cy, s.radius, d2, nearestZ)) {
                    cell = s.noData;
                    continue;
                }
                ++reached;
                // A point estimate with no variance wanted takes the call that returns the value
                // alone.
                if (!variance && blockSize == 0) {
                    const double v = kriging.estimate(cx, cy);
                    cell = std::isfinite(v) ? v : s.noData;
                    if (!std::isfinite(v)) ++singular;
                    continue;
                }
                const geostat::KrigingEstimate e = kriging.estimateBlockWithVariance(cx, cy, blockSize);
                // Value and variance are blanked together, so both grids have values in the same
                // cells. A finite variance below zero is raised to 0, which keeps its square root
                // defined.
                const bool ok = std::isfinite(e.value) && std::isfinite(e.variance);
                cell = ok ? e.value : s.noData;
                if (!std::isfinite(e.value)) ++singular;
                if (variance)
                    (*variance)[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                static_cast<std::size_t>(col)] = ok ? std::max(0.0, e.variance) : s.noData;
            }
        },
        progress.part(0.05, 1));
    // Checked after the last row, so the message can give the full count. The metadata is added
    // only past this point, to a grid without failed cells.
    if (singular > 0) {
        throw std::runtime_error(
            "Kriging found no estimate at " + std::to_string(singular.load()) + " of " +
            std::to_string(reached.load()) +
            " cells: the kriging system of their nearest points is singular under the fitted " +
            std::string(geostat::kindName(model.kind)) + " model.");
    }
    grid.metadata.emplace_back("KRIGING_MODEL", std::string(geostat::kindName(model.kind)));
    grid.metadata.emplace_back("KRIGING_NUGGET", shortestText(model.nugget));
    grid.metadata.emplace_back("KRIGING_PSILL", shortestText(model.psill));
    grid.metadata.emplace_back("KRIGING_RANGE", shortestText(model.range));
    grid.metadata.emplace_back("KRIGING_NMAX", std::to_string(neighbours));
    if (blockSize > 0) grid.metadata.emplace_back("KRIGING_BLOCK", shortestText(blockSize));
}

}  // namespace tarvel::surface::detail

namespace tarvel::surface {

Grid KrigedSurface::standardError() const {
    Grid se = variance;
    for (double& v : se.values)
        if (v != se.noData) v = std::isfinite(v) ? std::sqrt(std::max(0.0, v)) : se.noData;
    return se;
}

}  // namespace tarvel::surface
