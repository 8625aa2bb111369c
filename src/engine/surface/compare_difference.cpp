/*
 * Compares two surfaces cell by cell on one grid and condenses the result into a summary.
 * differenceOf fills the plain and percentage differences in a first pass, adds the significance
 * test when both surfaces carry standard errors, and takes the spread in a second pass, once the
 * mean is known. Cells without a result keep the no-data value they were created with.
 */
#include "engine/surface/compare_difference.h"

#include <cmath>

#include "engine/geostat/kriged_difference.h"

namespace tarvel::surface {

namespace {

// The significance test and the two differences' standard errors, from
// the surfaces' standard errors.
void addKrigedCells(Difference& r, const LayerSurface& a, const LayerSurface& b) {
    DifferenceSummary& d = r.summary;
    const geostat::DifferenceTest t =
        geostat::testDifferences(a.values, a.standardError, b.values, b.standardError, kCompareNoData);
    for (std::size_t c = 0; c < t.z.size(); ++c) {
        // A cell whose z is NaN is passed over and stays without a value in all three kriged
        // grids.
        if (std::isnan(t.z[c])) continue;
        const geostat::CellDifference s = t.difference[c];
        // The cast relies on CellDifference numbering its values as Significance does: -1, 0 and
        // 1.
        r.significant.values[c] = static_cast<double>(static_cast<int>(s));
        const double va = a.standardError[c] * a.standardError[c],
                     vb = b.standardError[c] * b.standardError[c];
        r.differenceError.values[c] = std::sqrt(va + vb);
        // For A = 4, B = 6 and variances of 0.04 and 0.09, the ratio is 1.5 and the error 100 *
        // sqrt(0.09 + 2.25 * 0.04) / 4, about 10.6 per cent.
        if (a.values[c] > 0) {
            const double ratio = b.values[c] / a.values[c];
            r.relativeError.values[c] = 100 * std::sqrt(vb + ratio * ratio * va) / a.values[c];
        }
    }
    d.shareSigHigher = t.shareHigher();
    d.shareSigLower = t.shareLower();
    d.shareExpectedByChance = t.shareExpectedByChance();
}

}  // namespace

Difference differenceOf(const CommonGrid& grid, const LayerSurface& a, const LayerSurface& b,
                        const CommonCells& common) {
    Difference r{emptyGridOn(grid), emptyGridOn(grid), emptyGridOn(grid),
                 emptyGridOn(grid), emptyGridOn(grid), {}};
    DifferenceSummary& d = r.summary;
    d.cells = common.count;
    d.kriged = !a.standardError.empty() && !b.standardError.empty();
    const std::size_t n = grid.geometry.cellCount();
    double sum = 0;
    std::size_t higher = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (!common.mask[c]) continue;
        const double delta = b.values[c] - a.values[c];
        r.difference.values[c] = delta;
        sum += delta;
        higher += delta > 0 ? 1 : 0;
        if (a.values[c] > 0) r.relative.values[c] = 100 * (b.values[c] / a.values[c] - 1);
    }
    if (d.kriged) addKrigedCells(r, a, b);
    const double cells = static_cast<double>(common.count);
    d.mean = sum / cells;
    double ss = 0;
    for (std::size_t c = 0; c < n; ++c)
        if (common.mask[c]) ss += (r.difference.values[c] - d.mean) * (r.difference.values[c] - d.mean);
    // A single cell has no spread to estimate; 0 avoids dividing by n - 1 = 0.
    d.sd = common.count > 1 ? std::sqrt(ss / (cells - 1)) : 0;
    d.shareBHigher = static_cast<double>(higher) / cells;
    return r;
}

}  // namespace tarvel::surface
