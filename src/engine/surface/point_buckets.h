#pragma once
// Points sorted into square buckets, for the searches of a fixed radius that
// gridding makes around every cell. Inside a bucket the points keep the order
// they were given in.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/surface/grid.h"

namespace tarvel::surface {

class PointBuckets {
public:
    // Buckets of bucketSize over [xMin, xMax] x [yMin, yMax]; points outside
    // are left out.
    PointBuckets(const std::vector<SurfacePoint>& points, double xMin, double yMin, double xMax, double yMax,
                 double bucketSize);

    // Calls visit(x, y, z, originalIndex) for every point of every bucket that
    // meets the square of half-width reach around (x, y).
    template <class Visit>
    void forEachNear(double x, double y, double reach, Visit&& visit) const {
        const int c0 = clampColumn(std::floor((x - reach - xMin_) / size_));
        const int c1 = clampColumn(std::floor((x + reach - xMin_) / size_));
        const int r0 = clampRow(std::floor((y - reach - yMin_) / size_));
        const int r1 = clampRow(std::floor((y + reach - yMin_) / size_));
        for (int r = r0; r <= r1; ++r) {
            const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
            const std::uint32_t begin = start_[rowStart + static_cast<std::size_t>(c0)];
            const std::uint32_t end = start_[rowStart + static_cast<std::size_t>(c1) + 1];
            for (std::uint32_t k = begin; k < end; ++k) visit(x_[k], y_[k], z_[k], index_[k]);
        }
    }

    // The nearest point to (x, y) no farther than maxDistance: its squared
    // distance and value (of the lowest original index among equally near
    // points); false when there is none.
    bool nearest(double x, double y, double maxDistance, double& distance2, double& value) const;

    std::size_t size() const { return x_.size(); }

private:
    // A NaN (an infinite reach over an infinite bucket) counts as the first.
    int clampColumn(double c) const {
        return !(c >= 0) ? 0 : c >= columns_ ? columns_ - 1 : static_cast<int>(c);
    }
    int clampRow(double r) const { return !(r >= 0) ? 0 : r >= rows_ ? rows_ - 1 : static_cast<int>(r); }

    double xMin_, yMin_, size_;
    int columns_ = 1, rows_ = 1;
    // start_[b] .. start_[b + 1] are bucket b's points; one extra entry ends
    // the last bucket, so a run of buckets along a row is one range.
    std::vector<std::uint32_t> start_;
    std::vector<double> x_, y_, z_;
    std::vector<std::uint32_t> index_;
};

}  // namespace tarvel::surface
