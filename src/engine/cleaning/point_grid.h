#pragma once
// Points sorted into square buckets, for "every point within r" queries at
// one fixed radius; the buckets are half the radius wide (or wider, so that
// there are never many more buckets than points).
#include <cstdint>
#include <vector>

namespace tarvel::cleaning {

class PointGrid {
public:
    // x, y: finite coordinates; r > 0.
    PointGrid(const std::vector<double>& x, const std::vector<double>& y, double r);

    // Calls visit(j) for every point j within distance r of point i
    // (boundary included), i itself left out.
    template <typename Visit>
    void forNeighbours(std::size_t i, Visit&& visit) const {
        const double px = x_[i], py = y_[i];
        const std::int64_t c = column(px), rw = row(py);
        for (std::int64_t r = std::max<std::int64_t>(0, rw - reach_); r <= std::min(rows_ - 1, rw + reach_);
             ++r)
            for (std::int64_t k = std::max<std::int64_t>(0, c - reach_);
                 k <= std::min(columns_ - 1, c + reach_); ++k) {
                const std::size_t b = static_cast<std::size_t>(r * columns_ + k);
                for (std::uint32_t p = start_[b]; p < start_[b + 1]; ++p) {
                    const std::uint32_t j = order_[p];
                    if (j == i) continue;
                    const double dx = x_[j] - px, dy = y_[j] - py;
                    if (dx * dx + dy * dy <= r2_) visit(static_cast<std::size_t>(j));
                }
            }
    }

private:
    std::int64_t column(double x) const;
    std::int64_t row(double y) const;

    const std::vector<double>& x_;
    const std::vector<double>& y_;
    double r2_ = 0, x0_ = 0, y0_ = 0, cell_ = 1;
    std::int64_t columns_ = 1, rows_ = 1, reach_ = 1;
    std::vector<std::uint32_t> start_;  // first entry of each bucket in order_, and one past the last
    std::vector<std::uint32_t> order_;  // point indices bucket by bucket
};

}  // namespace tarvel::cleaning
