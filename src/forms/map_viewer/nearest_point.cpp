/*
 * Sorts point indices into grid cells by counting, then answers queries from those cells. The
 * constructor sizes the grid from the extent of the finite points, counts the points of each cell,
 * turns the counts into start offsets and fills order_. A query walks square rings of cells
 * outwards from the place and compares squared distances, reading the coordinates through points_.
 */
#include "forms/map_viewer/nearest_point.h"

#include <algorithm>
#include <cmath>

namespace tarvel::map_viewer {

NearestPointIndex::NearestPointIndex(const std::vector<map::Point>& points) : points_(&points) {
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    long n = 0;
    for (const map::Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
        ++n;
    }
    // With no finite point order_ stays empty, and nearest() answers -1.
    if (n == 0) return;
    const double w = std::max(x2 - x1, 1e-300), h = std::max(y2 - y1, 1e-300);
    // About four points to a cell, and no more cells than points.
    cell_ = std::sqrt(w * h * 4.0 / static_cast<double>(n));
    // The product above can underflow or overflow: a single point gives 1e-300 * 1e-300 = 0, so
    // the longer side is used instead.
    if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = std::max(w, h);
    nx_ = std::clamp(static_cast<long>(w / cell_) + 1, 1L, 4096L);
    ny_ = std::clamp(static_cast<long>(h / cell_) + 1, 1L, 4096L);
    // The cell is resized to fit the whole counts: 100 points over 100 x 100 first give 20, then 6
    // x 6 cells of about 16.7. The slight stretch keeps points on the far edge inside the last
    // cell.
    cell_ = std::max(w / static_cast<double>(nx_), h / static_cast<double>(ny_)) * (1 + 1e-9);
    x0_ = x1, y0_ = y1;
    std::vector<long> cellOf(points.size(), -1);
    start_.assign(static_cast<std::size_t>(nx_ * ny_ + 1), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const map::Point& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const long cx = std::min(nx_ - 1, static_cast<long>((p.x - x0_) / cell_));
        const long cy = std::min(ny_ - 1, static_cast<long>((p.y - y0_) / cell_));
        cellOf[i] = cy * nx_ + cx;
        // Counted one slot ahead, so that the running sum leaves each cell's start in its own
        // slot: counts 2, 0, 3 become 0, 2, 2, 5.
        ++start_[static_cast<std::size_t>(cellOf[i] + 1)];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    order_.resize(static_cast<std::size_t>(n));
    // A separate write cursor per cell, since start_ must keep the offsets for queries.
    std::vector<long> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        if (cellOf[i] >= 0)
            order_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[i])]++)] =
                static_cast<long>(i);
}

long NearestPointIndex::nearest(const map::Point& p, double maxDistance) const {
    if (!points_ || order_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || !(maxDistance >= 0))
        return -1;
    const double fx = (p.x - x0_) / cell_, fy = (p.y - y0_) / cell_;
    const double reach = maxDistance / cell_;
    // Cells beyond the grid or the distance are never looked at.
    if (fx < -reach - 1 || fy < -reach - 1 || fx > nx_ + reach + 1 || fy > ny_ + reach + 1) return -1;
    // floor, not a plain cast: a place at -0.5 belongs to cell -1, where a cast would give 0.
    const long cx = static_cast<long>(std::floor(fx)), cy = static_cast<long>(std::floor(fy));
    const long maxRing = std::min<long>(static_cast<long>(std::ceil(reach)) + 1, std::max(nx_, ny_) + 1);
    long best = -1;
    double bestD2 = maxDistance * maxDistance;
    auto look = [&](long x, long y) {
        if (x < 0 || y < 0 || x >= nx_ || y >= ny_) return;
        const std::size_t c = static_cast<std::size_t>(y * nx_ + x);
        for (long k = start_[c]; k < start_[c + 1]; ++k) {
            const long i = order_[static_cast<std::size_t>(k)];
            const map::Point& q = (*points_)[static_cast<std::size_t>(i)];
            const double d2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
            // bestD2 starts as the squared limit, so a point exactly at the limit counts while
            // best is still -1: offset (3, 4) with limit 5 gives 25 == 25.
            if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || i < best))) best = i, bestD2 = d2;
        }
    };
    for (long r = 0; r <= maxRing; ++r) {
        // Points of ring r are at least (r - 1) cells away.
        if (best >= 0 && (r - 1) * cell_ > std::sqrt(bestD2)) break;
        for (long x = cx - r; x <= cx + r; ++x) {
            look(x, cy - r);
            if (r > 0) look(x, cy + r);
        }
        // The corners were covered by the rows above, so the side columns leave them out.
        for (long y = cy - r + 1; y <= cy + r - 1; ++y) {
            look(cx - r, y);
            look(cx + r, y);
        }
    }
    return best;
}

}  // namespace tarvel::map_viewer
