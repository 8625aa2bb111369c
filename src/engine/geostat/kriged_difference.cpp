/*
 * Tests two surfaces cell by cell for a significant difference. testDifferences fixes the critical
 * value once from the level, then turns each cell's two values and errors into a z score and marks
 * it higher, lower or neither. A cell that can't be scored keeps its initial NaN and None and
 * stays out of the counts.
 */
#include "engine/geostat/kriged_difference.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <specialfunctions.h>

namespace tarvel::geostat {

double twoSidedCriticalZ(double level) {
    if (!(level > 0 && level < 1)) throw std::invalid_argument("The level must lie between 0 and 1.");
    // Half the level goes to each tail, so 0.05 asks for the 0.975 quantile.
    return alglib::invnormaldistribution(1 - level / 2);
}

double differenceZ(double a, double seA, double b, double seB) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(seA) || !std::isfinite(seB)) return nan;
    if (seA < 0 || seB < 0) return nan;
    const double se = std::sqrt(seA * seA + seB * seB);
    // Values 10 and 20 with errors 3 and 4 give 10 / 5 = 2.
    return se > 0 ? (b - a) / se : nan;
}

DifferenceTest testDifferences(std::span<const double> a, std::span<const double> seA,
                               std::span<const double> b, std::span<const double> seB, double noData,
                               double level) {
    const std::size_t n = a.size();
    if (seA.size() != n || b.size() != n || seB.size() != n)
        throw std::invalid_argument("testDifferences: the surfaces and errors differ in length");
    DifferenceTest t;
    t.level = level;
    t.criticalZ = twoSidedCriticalZ(level);
    t.z.assign(n, std::numeric_limits<double>::quiet_NaN());
    t.difference.assign(n, CellDifference::None);
    for (std::size_t c = 0; c < n; ++c) {
        // Must precede the z score, since a finite marker would pass as a value.
        if (a[c] == noData || seA[c] == noData || b[c] == noData || seB[c] == noData) continue;
        const double z = differenceZ(a[c], seA[c], b[c], seB[c]);
        if (std::isnan(z)) continue;
        t.z[c] = z;
        ++t.tested;
        // Strict, so a z exactly at the critical value counts as tested but stays None.
        if (z > t.criticalZ) {
            t.difference[c] = CellDifference::Higher;
            ++t.higher;
        } else if (z < -t.criticalZ) {
            t.difference[c] = CellDifference::Lower;
            ++t.lower;
        }
    }
    return t;
}

}  // namespace tarvel::geostat
