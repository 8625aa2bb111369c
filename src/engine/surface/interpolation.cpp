/*
 * Checks the settings, sorts the points into square buckets around the grid and hands both to the
 * kernel that the method's table row names. Plain interpolation and kriging with variance share
 * this one path and differ only in whether a variance vector is passed along. The gdal_grid text
 * is built from the same table row, so its power agrees with the one the kernels get. Nothing is
 * kept between calls.
 */
#include "engine/surface/interpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "engine/surface/kriged_surface.h"
#include "engine/surface/method_kernels.h"
#include "engine/surface/point_buckets.h"

namespace tarvel::surface {

namespace {

// The surface by the method; with `variance` (kriging only) also the
// kriging variance of each cell.
Grid surfaceOf(const std::vector<SurfacePoint>& points, const GridGeometry& geometry, Method method,
               const InterpolationSettings& settings, const Progress& progress, std::vector<double>* variance,
               const KrigingOptions& kriging = {}) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // infinity passes it and needs the second test.
    if (!(settings.radius > 0) || !std::isfinite(settings.radius))
        throw std::runtime_error("The search radius must be a positive number.");
    // Tested before the method is looked at, so a count of 0 is refused for all methods.
    if (settings.maxPoints < 1) throw std::runtime_error("The number of points must be at least 1.");
    if (geometry.columns < 1 || geometry.rows < 1 || !(geometry.cellSize > 0))
        throw std::runtime_error("The grid has no cells.");
    Grid grid;
    grid.geometry = geometry;
    grid.noData = settings.noData;
    // Each cell starts without a value, so one that a kernel leaves untouched stays empty.
    grid.values.assign(geometry.cellCount(), settings.noData);
    // Buckets of about one cell over the grid and a margin of the radius (a
    // point beyond reaches no cell centre), but no wider than the points.
    const double reach = settings.radius + geometry.cellSize;
    double x0 = geometry.originX - reach, y0 = geometry.yMin() - reach;
    double x1 = geometry.xMax() + reach, y1 = geometry.originY + reach;
    // With no points there is no first point to start the extent from, and the window stays the
    // grid plus its margin.
    if (!points.empty()) {
        double px0 = points[0].x, px1 = px0, py0 = points[0].y, py1 = py0;
        for (const SurfacePoint& p : points) {
            px0 = std::min(px0, p.x);
            px1 = std::max(px1, p.x);
            py0 = std::min(py0, p.y);
            py1 = std::max(py1, p.y);
        }
        x0 = std::max(x0, px0);
        y0 = std::max(y0, py0);
        // The outer max keeps the window from turning inside out when all points lie beyond the
        // margin: with a window of 0 to 100 and points from 500 to 600, x0 becomes 500 and x1
        // would be 100, but is raised to 500.
        x1 = std::max(x0, std::min(x1, px1));
        y1 = std::max(y0, std::min(y1, py1));
    }
    // Limits the window to about 16.8 million buckets. A window of 100000 by 100000 units with
    // cells of 1 gives sqrt(1e10 / 16777216), about 24.4, so buckets are wider than a cell. A
    // window of zero area falls back to the cell size, which keeps the width positive.
    const double bucket =
        std::max(geometry.cellSize, std::sqrt((x1 - x0) * (y1 - y0) / (16.0 * 1024 * 1024)));
    const PointBuckets buckets(points, x0, y0, x1, y1, bucket);
    const Progress work = progress.part(0, 1);
    const MethodRow& row = methodRow(method);
    switch (row.kernel) {
        case Kernel::NearestInverseDistance:
            detail::inverseDistanceNearest(buckets, geometry, row.power, settings, grid.values, work);
            break;
        case Kernel::WindowAverage:
            detail::windowAverage(buckets, geometry, settings, grid.values, work);
            break;
        case Kernel::WindowInverseDistance:
            detail::windowInverseDistance(buckets, geometry, row.power, settings, grid.values, work);
            break;
        case Kernel::NaturalNeighbour:
            detail::naturalNeighbour(buckets, geometry, settings, grid.values, work);
            break;
        case Kernel::OrdinaryKriging:
            detail::ordinaryKriging(points, buckets, grid, settings, work, variance, kriging);
            break;
    }
    return grid;
}

}  // namespace

Grid interpolate(const std::vector<SurfacePoint>& points, const GridGeometry& geometry, Method method,
                 const InterpolationSettings& settings, const Progress& progress) {
    return surfaceOf(points, geometry, method, settings, progress, nullptr);
}

KrigedSurface krigeWithVariance(const std::vector<SurfacePoint>& points, const GridGeometry& geometry,
                                const InterpolationSettings& settings, const Progress& progress) {
    return krigeWithVariance(points, geometry, settings, KrigingOptions{}, progress);
}

KrigedSurface krigeWithVariance(const std::vector<SurfacePoint>& points, const GridGeometry& geometry,
                                const InterpolationSettings& settings, const KrigingOptions& options,
                                const Progress& progress) {
    KrigedSurface k;
    std::vector<double> variance;
    k.estimate = surfaceOf(points, geometry, Method::OrdinaryKriging, settings, progress, &variance, options);
    // The variance gets the estimate's geometry and no-data value, so the two grids match cell for
    // cell.
    k.variance.geometry = geometry;
    k.variance.noData = settings.noData;
    k.variance.values = std::move(variance);
    return k;
}

std::string gdalGridAlgorithm(Method method, const InterpolationSettings& s) {
    const std::string r = shortestText(s.radius), nd = shortestText(s.noData);
    const MethodRow& row = methodRow(method);
    switch (row.kernel) {
        case Kernel::NearestInverseDistance:
            return "invdistnn:power=" + shortestText(row.power) + ":radius=" + r +
                   ":max_points=" + std::to_string(s.maxPoints) + ":nodata=" + nd;
        // Equal radii make gdal_grid's search ellipse a circle.
        case Kernel::WindowAverage:
            return "average:radius1=" + r + ":radius2=" + r + ":nodata=" + nd;
        // Here max_points=0 means no limit, so s.maxPoints is left out of the text.
        case Kernel::WindowInverseDistance:
            return "invdist:power=" + shortestText(row.power) + ":radius1=" + r + ":radius2=" + r +
                   ":max_points=0:nodata=" + nd;
        case Kernel::OrdinaryKriging:
        case Kernel::NaturalNeighbour:
            return {};
    }
    // Reached only if the kernel holds a value outside the enum.
    return {};
}

}  // namespace tarvel::surface
