#include "engine/cleaning/point_grid.h"

#include <algorithm>
#include <cmath>

namespace tarvel::cleaning {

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
    start_.assign(buckets + 1, 0);
    std::vector<std::uint32_t> bucketOf(n);
    for (std::size_t i = 0; i < n; ++i) {
        bucketOf[i] = static_cast<std::uint32_t>(row(y[i]) * columns_ + column(x[i]));
        ++start_[bucketOf[i] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    order_.resize(n);
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order_[fill[bucketOf[i]]++] = static_cast<std::uint32_t>(i);
}

std::int64_t PointGrid::column(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((x - x0_) / cell_), 0, columns_ - 1);
}

std::int64_t PointGrid::row(double y) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((y - y0_) / cell_), 0, rows_ - 1);
}

}  // namespace tarvel::cleaning
