/*
 * Sorts points into a flat bucket layout with a counting sort, then answers nearest-point queries
 * by walking square rings of buckets outwards from the query. The constructor counts the points of
 * each bucket, turns the counts into start offsets and copies coordinates, values and original
 * indices into parallel arrays. The search only reads those arrays, so several threads may query
 * once construction is done.
 */
#include "engine/surface/point_buckets.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarvel::surface {

PointBuckets::PointBuckets(const std::vector<SurfacePoint>& points, double xMin, double yMin, double xMax,
                           double yMax, double bucketSize)
    : xMin_(xMin), yMin_(yMin), size_(bucketSize) {
    // Written as negated comparisons so that a NaN size or bound is refused too.
    if (!(bucketSize > 0) || !(xMax >= xMin) || !(yMax >= yMin)) throw std::invalid_argument("bucket layout");
    const double cols = std::floor((xMax - xMin) / bucketSize) + 1;
    const double rows = std::floor((yMax - yMin) / bucketSize) + 1;
    // Far more buckets than points only costs memory: keep the count bounded.
    if (cols * rows > 64.0 * 1024 * 1024) throw std::invalid_argument("too many buckets");
    // The largest 32-bit value marks a left-out point in bucketOf, so no index may reach it.
    if (points.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("too many points");
    columns_ = static_cast<int>(cols);
    rows_ = static_cast<int>(rows);
    const std::size_t buckets = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    std::vector<std::uint32_t> bucketOf(points.size(), std::numeric_limits<std::uint32_t>::max());
    start_.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SurfacePoint& p = points[i];
        if (!(p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax)) continue;
        const int c = clampColumn(std::floor((p.x - xMin) / size_));
        const int r = clampRow(std::floor((p.y - yMin) / size_));
        bucketOf[i] = static_cast<std::uint32_t>(
            static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
        // Counted one entry late, so that the running sum makes start_[b] the number of points
        // before bucket b: counts 2, 0, 3 give 0, 2, 2, 5.
        ++start_[bucketOf[i] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    const std::size_t kept = start_[buckets];
    x_.resize(kept);
    y_.resize(kept);
    z_.resize(kept);
    index_.resize(kept);
    // Next free slot of each bucket; a copy, because start_ must keep the offsets.
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (bucketOf[i] == std::numeric_limits<std::uint32_t>::max()) continue;
        const std::uint32_t k = fill[bucketOf[i]]++;
        x_[k] = points[i].x;
        y_[k] = points[i].y;
        z_[k] = points[i].z;
        index_[k] = static_cast<std::uint32_t>(i);
    }
}

bool PointBuckets::nearest(double x, double y, double maxDistance, double& distance2, double& value) const {
    const int c = clampColumn(std::floor((x - xMin_) / size_));
    const int r = clampRow(std::floor((y - yMin_) / size_));
    const double max2 = maxDistance * maxDistance;
    double best = std::numeric_limits<double>::infinity();
    std::uint32_t bestIndex = 0;
    double bestZ = 0;
    const int maxRing =
        static_cast<int>(std::min<double>(std::ceil(maxDistance / size_) + 1, std::max(columns_, rows_)));
    for (int ring = 0; ring <= maxRing; ++ring) {
        // Points in ring k are at least (k - 1) buckets away.
        const double nearestPossible = (ring - 1) * size_;
        // The comparison is strict, so a ring that could hold an equally near point of lower index
        // is still visited. With buckets of 10 and a best distance of 9, ring 1 is searched and
        // ring 2, at least 10 away, ends the loop.
        if (ring > 0 && nearestPossible > 0 && nearestPossible * nearestPossible > std::min(best, max2))
            break;
        auto visitBucket = [&](int rr, int cc) {
            if (rr < 0 || rr >= rows_ || cc < 0 || cc >= columns_) return;
            const std::size_t b = static_cast<std::size_t>(rr) * static_cast<std::size_t>(columns_) +
                                  static_cast<std::size_t>(cc);
            for (std::uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
                const double dx = x_[k] - x, dy = y_[k] - y;
                const double d2 = dx * dx + dy * dy;
                if (d2 < best || (d2 == best && index_[k] < bestIndex)) {
                    best = d2;
                    bestIndex = index_[k];
                    bestZ = z_[k];
                }
            }
        };
        if (ring == 0) {
            visitBucket(r, c);
            continue;
        }
        for (int cc = c - ring; cc <= c + ring; ++cc) {
            visitBucket(r - ring, cc);
            visitBucket(r + ring, cc);
        }
        // The corners were visited with the top and bottom rows, so the sides leave them out.
        for (int rr = r - ring + 1; rr <= r + ring - 1; ++rr) {
            visitBucket(rr, c - ring);
            visitBucket(rr, c + ring);
        }
    }
    // The visited buckets may hold points beyond the radius; one exactly at maxDistance counts.
    // The outputs stay untouched when false is returned.
    if (!(best <= max2)) return false;
    distance2 = best;
    value = bestZ;
    return true;
}

}  // namespace tarvel::surface
