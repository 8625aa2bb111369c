// Inverse-distance and window methods, computed as gdal_grid computes them
// (the same distance tests and weights, so the surfaces agree cell for cell).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/surface/method_kernels.h"
#include "engine/surface/parallel_rows.h"

namespace tarvel::surface::detail {

namespace {

// A point this close (squared distance) to a cell centre gives the cell its value.
constexpr double kCoincident2 = 0.0000000000001;

// The point within kCoincident2 of a cell centre that gives the cell its
// value: of several, the first in the input.
struct CoincidentPoint {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    double z = 0;
    bool found() const { return index != std::numeric_limits<std::uint32_t>::max(); }
    void take(std::uint32_t i, double pz) {
        if (i < index) {
            index = i;
            z = pz;
        }
    }
};

struct Candidate {
    double d2;
    double z;
};

// 1 / d2^halfPower; for power 2 that is 1 / d2 (pow(d2, 1) is d2 exactly).
double inverseWeight(double d2, double halfPower) {
    return halfPower == 1 ? 1.0 / d2 : 1.0 / std::pow(d2, halfPower);
}

}  // namespace

void inverseDistanceNearest(const PointBuckets& points, const GridGeometry& g, double power,
                            const InterpolationSettings& s, std::vector<double>& out,
                            const Progress& progress) {
    const double radius2 = s.radius * s.radius;
    const double halfPower = power / 2;
    const auto maxPoints = static_cast<std::size_t>(s.maxPoints);
    forEachRow(
        g.rows,
        [&](int row) {
            // The cell's nearest points so far, nearest first: best[0 .. found).
            std::vector<Candidate> best(maxPoints);
            const double y = g.centreY(row);
            for (int col = 0; col < g.columns; ++col) {
                const double x = g.centreX(col);
                std::size_t found = 0;
                CoincidentPoint hit;
                // The maxPoints nearest within the radius, sorted by their
                // distance; of equally near ones, the one visited first.
                points.forEachNear(x, y, s.radius, [&](double px, double py, double pz, std::uint32_t index) {
                    const double dx = px - x, dy = py - y;
                    const double d2 = dx * dx + dy * dy;
                    if (d2 < kCoincident2) {
                        hit.take(index, pz);
                        return;
                    }
                    if (!(d2 <= radius2)) return;
                    if (found == maxPoints && !(d2 < best[found - 1].d2)) return;
                    // Into place after those as near; when all places are
                    // taken, the farthest drops out.
                    std::size_t at = found < maxPoints ? found++ : found - 1;
                    for (; at > 0 && d2 < best[at - 1].d2; --at) best[at] = best[at - 1];
                    best[at] = Candidate{d2, pz};
                });
                double& cell = out[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                   static_cast<std::size_t>(col)];
                if (hit.found()) {
                    cell = hit.z;
                    continue;
                }
                double num = 0, den = 0;
                for (std::size_t k = 0; k < found; ++k) {
                    const double inv = inverseWeight(best[k].d2, halfPower);
                    num += inv * best[k].z;
                    den += inv;
                }
                cell = found == 0 || den == 0 ? s.noData : num / den;
            }
        },
        progress);
}

void windowAverage(const PointBuckets& points, const GridGeometry& g, const InterpolationSettings& s,
                   std::vector<double>& out, const Progress& progress) {
    const double r2 = s.radius * s.radius;
    const double r12 = r2 * r2;
    forEachRow(
        g.rows,
        [&](int row) {
            const double y = g.centreY(row);
            for (int col = 0; col < g.columns; ++col) {
                const double x = g.centreX(col);
                double sum = 0;
                std::uint32_t n = 0;
                points.forEachNear(x, y, s.radius, [&](double px, double py, double pz, std::uint32_t) {
                    const double dx = px - x, dy = py - y;
                    if (r2 * dx * dx + r2 * dy * dy <= r12) {
                        sum += pz;
                        ++n;
                    }
                });
                out[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                    static_cast<std::size_t>(col)] = n == 0 ? s.noData : sum / n;
            }
        },
        progress);
}

void windowInverseDistance(const PointBuckets& points, const GridGeometry& g, double power,
                           const InterpolationSettings& s, std::vector<double>& out,
                           const Progress& progress) {
    const double r2 = s.radius * s.radius;
    const double r12 = r2 * r2;
    const double halfPower = power / 2;
    forEachRow(
        g.rows,
        [&](int row) {
            const double y = g.centreY(row);
            for (int col = 0; col < g.columns; ++col) {
                const double x = g.centreX(col);
                double num = 0, den = 0;
                CoincidentPoint hit;
                points.forEachNear(x, y, s.radius, [&](double px, double py, double pz, std::uint32_t index) {
                    const double dx = px - x, dy = py - y;
                    if (!(r2 * dx * dx + r2 * dy * dy <= r12)) return;
                    const double d2 = dx * dx + dy * dy;
                    if (d2 < kCoincident2) {
                        hit.take(index, pz);
                        return;
                    }
                    const double inv = inverseWeight(d2, halfPower);
                    num += inv * pz;
                    den += inv;
                });
                double& cell = out[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                   static_cast<std::size_t>(col)];
                if (hit.found()) cell = hit.z;
                else cell = den == 0 ? s.noData : num / den;
            }
        },
        progress);
}

}  // namespace tarvel::surface::detail
