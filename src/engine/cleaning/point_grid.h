#pragma once
// Points sorted into square buckets, for "every point within r" queries at
// one fixed radius; the buckets are half the radius wide (or wider, so that
// there are never many more buckets than points). Also answers "the k
// nearest points", bucket ring by bucket ring.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvel::cleaning {

class PointGrid {
public:
    // x, y: finite coordinates; r > 0.
    PointGrid(const std::vector<double>& x, const std::vector<double>& y, double r);

    // A grid whose buckets suit k-nearest queries: about one point to a
    // bucket where the points spread evenly over their bounding box.
    static PointGrid forNearest(const std::vector<double>& x, const std::vector<double>& y);

    // Calls visit(j) for every point j within distance r of point i
    // (boundary included), i itself left out; bucket row by bucket row, in
    // each row column by column, in each bucket by ascending j.
    template <typename Visit>
    void forNeighbours(std::size_t i, Visit&& visit) const {
        // Local copies: the visits' writes cannot then be taken to change them.
        const double* xs = xs_.get();
        const double* ys = ys_.get();
        const std::uint32_t* order = order_.get();
        const double px = x_[i], py = y_[i], r2 = r2_;
        const std::int64_t c = column(px), rw = row(py);
        const std::int64_t c0 = std::max<std::int64_t>(0, c - reach_),
                           c1 = std::min(columns_ - 1, c + reach_);
        for (std::int64_t r = std::max<std::int64_t>(0, rw - reach_); r <= std::min(rows_ - 1, rw + reach_);
             ++r) {
            // The row's buckets c0..c1 lie one after the other in order_.
            const std::uint32_t end = start_[static_cast<std::size_t>(r * columns_ + c1) + 1];
            for (std::uint32_t p = start_[static_cast<std::size_t>(r * columns_ + c0)]; p < end; ++p) {
                const double dx = xs[p] - px, dy = ys[p] - py;
                if (dx * dx + dy * dy <= r2) {
                    const std::uint32_t j = order[p];
                    if (j != i) visit(static_cast<std::size_t>(j));
                }
            }
        }
    }

    // The points forNeighbours(i, ...) visits, in its order, into `out`
    // (found without a branch per point).
    void neighbours(std::size_t i, std::vector<std::uint32_t>& out) const;

    struct Near {
        double dist2;  // squared distance
        std::uint32_t index;
    };
    // The k points nearest to point i, i left out (at any distance, not
    // only within r), nearest first, equal distances by ascending index;
    // fewer when there are fewer other points. `out` is overwritten.
    void nearest(std::size_t i, std::size_t k, std::vector<Near>& out) const;

private:
    std::int64_t column(double x) const;
    std::int64_t row(double y) const;

    const std::vector<double>& x_;
    const std::vector<double>& y_;
    double r2_ = 0, x0_ = 0, y0_ = 0, cell_ = 1;
    std::int64_t columns_ = 1, rows_ = 1, reach_ = 1;
    std::vector<std::uint32_t> start_;        // first entry of each bucket in order_, and one past the last
    std::unique_ptr<std::uint32_t[]> order_;  // point indices bucket by bucket
    std::unique_ptr<double[]> xs_, ys_;       // the points' coordinates in the order of order_
};

}  // namespace tarvel::cleaning
