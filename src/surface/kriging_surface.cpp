/*
 * Fills a grid by ordinary kriging and, on request, a second array with the kriging variance. An
 * empirical variogram of all points is built and a model fitted to it once; each cell is then
 * estimated from that shared model. The search radius only decides which cells get a value, not
 * which points enter the estimate. The fitted model is recorded in the grid's metadata at the end.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "geostat/empirical_variogram.h"
#include "geostat/ordinary_kriging.h"
#include "geostat/variogram_fit.h"
#include "surface/method_kernels.h"
#include "surface/parallel_rows.h"

namespace tarvel::surface::detail {

namespace {

// Also written to the metadata, and quoted as 30 in the method's full name in interpolation.cpp;
// the three have to change together.
constexpr int kKrigingNeighbours = 30;

}  // namespace

// Of the settings only radius and noData are used; maxPoints has no effect here. variance may be
// null.
void ordinaryKriging(const std::vector<SurfacePoint>& points, const PointBuckets& buckets, Grid& grid,
                     const InterpolationSettings& s, const Progress& progress, std::vector<double>* variance) {
    std::vector<double> x(points.size()), y(points.size()), z(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
        z[i] = points[i].z;
    }
    const auto variogram = geostat::empiricalVariogram(x, y, z);
    // Too little data for a variogram ends the run with an exception, before any cell is written.
    if (!variogram) throw std::runtime_error("Kriging needs a variogram: " + variogram.reason());
    const auto fit = geostat::fitBestVariogram(*variogram);
    if (!fit) throw std::runtime_error("Kriging needs a variogram model: " + fit.reason());
    progress.check(0.05);
    const geostat::VariogramModel& model = fit->model;
    const geostat::OrdinaryKriging kriging(x, y, z, model, kKrigingNeighbours);
    const GridGeometry& g = grid.geometry;
    // Sized before the rows start, so that each row can write its own slots without the array
    // moving.
    if (variance) variance->assign(g.cellCount(), s.noData);
    forEachRow(g.rows, [&](int row) {
        const double cy = g.centreY(row);
        for (int col = 0; col < g.columns; ++col) {
            const double cx = g.centreX(col);
            double d2 = 0, nearestZ = 0;
            double& cell = grid.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                       static_cast<std::size_t>(col)];
            // Serves purely as a test for a point within the radius; the distance and value it
            // returns are not used.
            if (!buckets.nearest(cx, cy, s.radius, d2, nearestZ)) {
                cell = s.noData;
                continue;
            }
            // Without a variance array the plain estimate is enough.
            if (!variance) {
                const double v = kriging.estimate(cx, cy);
                cell = std::isfinite(v) ? v : s.noData;
                continue;
            }
            const geostat::KrigingEstimate e = kriging.estimateWithVariance(cx, cy);
            // Both numbers have to be finite, so value and variance are empty in the same cells.
            const bool ok = std::isfinite(e.value) && std::isfinite(e.variance);
            cell = ok ? e.value : s.noData;
            (*variance)[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) + static_cast<std::size_t>(col)] =
                ok ? std::max(0.0, e.variance) : s.noData;
        }
    }, progress.part(0.05, 1));
    // Added after the rows, from the calling function and not from the row callback, so the
    // entries keep a fixed order.
    grid.metadata.emplace_back("KRIGING_MODEL", std::string(geostat::kindName(model.kind)));
    grid.metadata.emplace_back("KRIGING_NUGGET", shortestText(model.nugget));
    grid.metadata.emplace_back("KRIGING_PSILL", shortestText(model.psill));
    grid.metadata.emplace_back("KRIGING_RANGE", shortestText(model.range));
    grid.metadata.emplace_back("KRIGING_NMAX", std::to_string(kKrigingNeighbours));
}

}  // namespace tarvel::surface::detail
