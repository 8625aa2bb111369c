/*
 * Derives a grid's geometry from scattered points. chooseCellSize takes a size from
 * medianNearestDistance and enlarges it until the cell count fits; gridOverPoints turns that size,
 * or one from elsewhere, into an origin and counts of columns and rows. No state is kept between
 * calls, and boundsOf, which all three use, throws on an empty list.
 */
#include "engine/surface/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/surface/point_buckets.h"

namespace tarvel::surface {

namespace {

struct Bounds {
    double xMin, yMin, xMax, yMax;
};

Bounds boundsOf(const std::vector<SurfacePoint>& points) {
    if (points.empty()) throw std::runtime_error("There are no points.");
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const SurfacePoint& p : points) {
        b.xMin = std::min(b.xMin, p.x);
        b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x);
        b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

}  // namespace

double medianNearestDistance(const std::vector<SurfacePoint>& points) {
    if (points.size() < 2) return 0;
    const Bounds b = boundsOf(points);
    const double w = b.xMax - b.xMin, h = b.yMax - b.yMin;
    const double n = static_cast<double>(points.size());
    // About one point a bucket; a line of points gets buckets along it.
    // sqrt(w) * sqrt(h / n): w * h overflows for points spread over 1e155 and more.
    double bucket = w > 0 && h > 0 ? std::sqrt(w) * std::sqrt(h / n) : std::max(w, h) / n;
    // The floors keep the longer side to about 4096 buckets and the width from vanishing beside
    // large coordinates.
    bucket = std::max(
        {bucket, std::max(w, h) / 4096.0, 1e-9 * (1 + std::max(std::abs(b.xMax), std::abs(b.yMax)))});
    const PointBuckets buckets(points, b.xMin, b.yMin, b.xMax, b.yMax, bucket);
    // Only the points searched from are thinned, not those searched among: 100 000 points give a
    // step of 5.
    const std::size_t step = std::max<std::size_t>(1, points.size() / 20000);
    std::vector<double> distances;
    for (std::size_t i = 0; i < points.size(); i += step) {
        const SurfacePoint& p = points[i];
        double best = HUGE_VAL;
        // The nearest other point: widen the search until one is found.
        for (double reach = bucket; best == HUGE_VAL; reach *= 2) {
            buckets.forEachNear(p.x, p.y, reach, [&](double x, double y, double, std::uint32_t k) {
                // Skipped by index, not position, so another point at the same place counts, with
                // distance 0.
                if (k == i) return;
                const double d2 = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
                // A point beyond the reach is not accepted yet, as a nearer one could lie outside
                // the area searched so far.
                if (d2 <= reach * reach) best = std::min(best, d2);
            });
            if (!std::isfinite(reach) || reach > 4 * std::max({w, h, bucket})) break;
        }
        if (best != HUGE_VAL) distances.push_back(std::sqrt(best));
    }
    if (distances.empty()) return 0;
    // With an even count this is the upper of the two middle values: of 4 distances, index 2.
    auto mid = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
    std::nth_element(distances.begin(), mid, distances.end());
    return *mid;
}

double chooseCellSize(const std::vector<SurfacePoint>& points) {
    const Bounds b = boundsOf(points);
    const double w = b.xMax - b.xMin, h = b.yMax - b.yMin;
    // Finite coordinates can still differ by more than a double holds, and the sizes below need
    // finite extents.
    if (!std::isfinite(w) || !std::isfinite(h))
        throw std::runtime_error("The points lie too far apart for a grid.");
    double cell = 2 * medianNearestDistance(points);
    // Points stacked on one another: fall back to the extents.
    if (!(cell > 0)) cell = std::max(w, h) / 100;
    if (!(cell > 0)) cell = 1;
    // No more than kMaxCells cells, counting the cells that snapping adds.
    while ((std::floor(w / cell) + 2) * (std::floor(h / cell) + 2) > kMaxCells) cell *= 1.05;
    return cell;
}

GridGeometry gridOverPoints(const std::vector<SurfacePoint>& points, double cellSize) {
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        throw std::runtime_error("The cell size must be a positive number.");
    const Bounds b = boundsOf(points);
    // Snapping to multiples of the cell size: with size 10, x from 12 to 37 gives 10 to 40, so 3
    // columns.
    const double x0 = std::floor(b.xMin / cellSize) * cellSize;
    const double y0 = std::floor(b.yMin / cellSize) * cellSize;
    const double x1 = std::ceil(b.xMax / cellSize) * cellSize;
    const double y1 = std::ceil(b.yMax / cellSize) * cellSize;
    GridGeometry g;
    g.cellSize = cellSize;
    g.originX = x0;
    // The origin is the top-left corner, hence the upper y.
    g.originY = y1;
    // Rounded because the division may land just under a whole number, which the cast to int would
    // cut down by one.
    const double cols = std::round((x1 - x0) / cellSize), rows = std::round((y1 - y0) / cellSize);
    // Negated so that a NaN product is refused too.
    if (!(cols * rows <= 2 * kMaxCells))
        throw std::runtime_error("Cells of " + std::to_string(cellSize) +
                                 " over the points' extents would be too many.");
    // Points that share one x on a cell edge give x0 equal to x1 and no columns; one is kept.
    g.columns = std::max(1, static_cast<int>(cols));
    g.rows = std::max(1, static_cast<int>(rows));
    return g;
}

}  // namespace tarvel::surface
