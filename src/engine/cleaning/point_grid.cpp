#include "engine/cleaning/point_grid.h"

#include <algorithm>
#include <cmath>

#include "common/run_workers.h"

namespace tarvel::cleaning {

namespace {
// Logs of fewer points are sorted into the buckets on one thread; larger
// ones in up to kSortParts parts of at least this many points.
constexpr std::size_t kPointsPerSortPart = 1 << 16;
constexpr std::size_t kSortParts = 8;
}  // namespace

PointGrid::PointGrid(const std::vector<double>& x, const std::vector<double>& y, double r) : x_(x), y_(y) {
    r2_ = r * r;
    const std::size_t n = x.size();
    if (n == 0) {
        start_.assign(2, 0);
        return;
    }
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        xLow = std::min(xLow, x[i]), xHigh = std::max(xHigh, x[i]);
        yLow = std::min(yLow, y[i]), yHigh = std::max(yHigh, y[i]);
    }
    x0_ = xLow, y0_ = yLow;
    cell_ = r / 2;  // a 5 x 5 block of buckets covers a circle more tightly than 3 x 3
    const double area = std::max(xHigh - xLow, r) * std::max(yHigh - yLow, r);
    const double most = 4.0 * static_cast<double>(n) + 16.0;
    if (area / (cell_ * cell_) > most) cell_ = std::sqrt(area / most);
    columns_ = static_cast<std::int64_t>((xHigh - xLow) / cell_) + 1;
    rows_ = static_cast<std::int64_t>((yHigh - yLow) / cell_) + 1;
    reach_ = static_cast<std::int64_t>(std::ceil(r / cell_));
    const auto buckets = static_cast<std::size_t>(columns_ * rows_);
    // A counting sort into the buckets, each bucket's points by ascending
    // index. A large log is sorted in a few parts of consecutive indices on
    // threads of their own: each part counts its points per bucket, and a
    // bucket's points from part p follow those of the parts before it, so
    // that every point lands where the sort on one thread puts it.
    const std::size_t parts =
        n < kPointsPerSortPart ? 1 : std::min<std::size_t>(kSortParts, n / kPointsPerSortPart);
    auto partBegin = [&](std::size_t part) { return n * part / parts; };
    // The large arrays are left unset until written, each part's share by
    // its own thread: a fresh block's pages are then first touched (and
    // zeroed by the system) on several threads, not all on one.
    const auto bucketOf = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    // counts[part * buckets + b]: part's points in bucket b, then the place
    // of the part's next point there.
    const auto counts = std::make_unique_for_overwrite<std::uint32_t[]>(parts * buckets);
    runWorkers(static_cast<unsigned>(parts), [&](unsigned part) {
        std::uint32_t* count = counts.get() + part * buckets;
        std::fill(count, count + buckets, 0u);
        for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            bucketOf[i] = static_cast<std::uint32_t>(row(y[i]) * columns_ + column(x[i]));
            ++count[bucketOf[i]];
        }
    });
    start_.assign(buckets + 1, 0);
    std::uint32_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        start_[b] = at;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::uint32_t count = counts[part * buckets + b];
            counts[part * buckets + b] = at;
            at += count;
        }
    }
    start_[buckets] = at;
    order_ = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    xs_ = std::make_unique_for_overwrite<double[]>(n);
    ys_ = std::make_unique_for_overwrite<double[]>(n);
    runWorkers(static_cast<unsigned>(parts), [&](unsigned part) {
        std::uint32_t* fill = counts.get() + part * buckets;
        for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            const std::uint32_t p = fill[bucketOf[i]]++;
            order_[p] = static_cast<std::uint32_t>(i);
            xs_[p] = x[i];
            ys_[p] = y[i];
        }
    });
}

PointGrid PointGrid::forNearest(const std::vector<double>& x, const std::vector<double>& y) {
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xLow = std::min(xLow, x[i]), xHigh = std::max(xHigh, x[i]);
        yLow = std::min(yLow, y[i]), yHigh = std::max(yHigh, y[i]);
    }
    // Small buckets: the rings searched follow the circle of the k-th
    // nearest point closely, and few points are offered that do not win.
    const double n = static_cast<double>(std::max<std::size_t>(x.size(), 1));
    double side = std::sqrt((xHigh - xLow) * (yHigh - yLow) / n);
    if (!(side > 0)) side = std::max(xHigh - xLow, yHigh - yLow) / n;  // the points on one line
    if (!(side > 0) || !std::isfinite(side)) side = 1;
    return PointGrid(x, y, 2 * side);
}

void PointGrid::nearest(std::size_t i, std::size_t k, std::vector<Near>& out) const {
    out.resize(k);
    if (k == 0) return;
    const double* xs = xs_.get();
    const double* ys = ys_.get();
    const std::uint32_t* order = order_.get();
    Near* best = out.data();
    std::size_t held = 0;  // best[0, held) sorted by distance, then index
    const double px = x_[i], py = y_[i];
    const auto self = static_cast<std::uint32_t>(i);
    const std::int64_t c = column(px), rw = row(py);
    auto offer = [&](std::uint32_t p) {
        const std::uint32_t j = order[p];
        const double dx = xs[p] - px, dy = ys[p] - py;
        const double d2 = dx * dx + dy * dy;
        std::size_t at;
        if (held == k) {
            const Near& worst = best[k - 1];
            if (d2 > worst.dist2 || (d2 == worst.dist2 && j > worst.index) || j == self) return;
            at = k - 1;
        } else {
            if (j == self) return;
            at = held++;
        }
        while (at > 0 && (d2 < best[at - 1].dist2 || (d2 == best[at - 1].dist2 && j < best[at - 1].index))) {
            best[at] = best[at - 1];
            --at;
        }
        best[at] = Near{d2, j};
    };
    // Buckets of row r from column a to b, both clipped to the grid.
    auto visitRow = [&](std::int64_t r, std::int64_t a, std::int64_t b) {
        if (r < 0 || r >= rows_) return;
        a = std::max<std::int64_t>(a, 0), b = std::min(b, columns_ - 1);
        if (a > b) return;
        const std::uint32_t end = start_[static_cast<std::size_t>(r * columns_ + b) + 1];
        for (std::uint32_t p = start_[static_cast<std::size_t>(r * columns_ + a)]; p < end; ++p) offer(p);
    };
    const std::int64_t rings = std::max(std::max(c, columns_ - 1 - c), std::max(rw, rows_ - 1 - rw));
    for (std::int64_t ring = 0; ring <= rings; ++ring) {
        if (ring == 0) {
            visitRow(rw, c, c);
        } else {
            visitRow(rw - ring, c - ring, c + ring);
            visitRow(rw + ring, c - ring, c + ring);
            for (std::int64_t r = std::max<std::int64_t>(rw - ring + 1, 0);
                 r <= std::min(rw + ring - 1, rows_ - 1); ++r) {
                visitRow(r, c - ring, c - ring);
                visitRow(r, c + ring, c + ring);
            }
        }
        if (held < k) continue;
        // Every point not yet seen lies beyond the block of buckets searched
        // (a side at the grid's edge has none beyond it). Its distance is
        // checked with a margin for where the division put a point near a
        // bucket's edge; at exactly the k-th distance a point may still win
        // by its index, so only a strictly nearer k-th point ends the search.
        double gap = INFINITY;
        if (c - ring > 0) gap = std::min(gap, px - (x0_ + static_cast<double>(c - ring) * cell_));
        if (c + ring < columns_ - 1)
            gap = std::min(gap, x0_ + static_cast<double>(c + ring + 1) * cell_ - px);
        if (rw - ring > 0) gap = std::min(gap, py - (y0_ + static_cast<double>(rw - ring) * cell_));
        if (rw + ring < rows_ - 1) gap = std::min(gap, y0_ + static_cast<double>(rw + ring + 1) * cell_ - py);
        gap -= 1e-6 * cell_;
        if (gap > 0 && best[k - 1].dist2 < gap * gap) return;
    }
    out.resize(held);  // fewer other points than k
}

void PointGrid::neighbours(std::size_t i, std::vector<std::uint32_t>& out) const {
    const double* xs = xs_.get();
    const double* ys = ys_.get();
    const std::uint32_t* order = order_.get();
    const double px = x_[i], py = y_[i], r2 = r2_;
    const auto self = static_cast<std::uint32_t>(i);
    const std::int64_t c = column(px), rw = row(py);
    const std::int64_t c0 = std::max<std::int64_t>(0, c - reach_), c1 = std::min(columns_ - 1, c + reach_);
    const std::int64_t r0 = std::max<std::int64_t>(0, rw - reach_), r1 = std::min(rows_ - 1, rw + reach_);
    std::size_t room = 0;
    for (std::int64_t r = r0; r <= r1; ++r)
        room += start_[static_cast<std::size_t>(r * columns_ + c1) + 1] -
                start_[static_cast<std::size_t>(r * columns_ + c0)];
    out.resize(room);
    std::uint32_t* to = out.data();
    std::size_t count = 0;
    for (std::int64_t r = r0; r <= r1; ++r) {
        const std::uint32_t end = start_[static_cast<std::size_t>(r * columns_ + c1) + 1];
        for (std::uint32_t p = start_[static_cast<std::size_t>(r * columns_ + c0)]; p < end; ++p) {
            const double dx = xs[p] - px, dy = ys[p] - py;
            const std::uint32_t j = order[p];
            to[count] = j;
            count += static_cast<std::size_t>((dx * dx + dy * dy <= r2) & (j != self));
        }
    }
    out.resize(count);
}

std::int64_t PointGrid::column(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((x - x0_) / cell_), 0, columns_ - 1);
}

std::int64_t PointGrid::row(double y) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((y - y0_) / cell_), 0, rows_ - 1);
}

}  // namespace tarvel::cleaning
