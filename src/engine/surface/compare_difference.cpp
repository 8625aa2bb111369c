#include "engine/surface/compare_difference.h"

#include <algorithm>
#include <cmath>

namespace tarvel::surface {

Difference differenceOf(const CommonGrid& grid, const LayerSurface& a, const LayerSurface& b,
                        const CommonCells& common) {
    Difference r{emptyGridOn(grid), emptyGridOn(grid), emptyGridOn(grid), {}};
    DifferenceSummary& d = r.summary;
    d.cells = common.count;
    d.kriged = !a.variance.empty() && !b.variance.empty();
    const std::size_t n = grid.geometry.cellCount();
    double sum = 0;
    std::size_t higher = 0, sigHigher = 0, sigLower = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (!common.mask[c]) continue;
        const double delta = b.values[c] - a.values[c];
        r.difference.values[c] = delta;
        sum += delta;
        higher += delta > 0 ? 1 : 0;
        if (a.values[c] > 0) r.relative.values[c] = 100 * (b.values[c] / a.values[c] - 1);
        if (!d.kriged) continue;
        const double va = a.variance[c], vb = b.variance[c];
        if (va == kCompareNoData || vb == kCompareNoData) continue;
        const double sigma = std::sqrt(std::max(va, vb));
        Significance s = Significance::None;
        if (std::abs(delta) >= kSignificance * sigma)
            s = delta > 0 ? Significance::Higher : Significance::Lower;
        r.significant.values[c] = static_cast<double>(s);
        sigHigher += s == Significance::Higher ? 1 : 0;
        sigLower += s == Significance::Lower ? 1 : 0;
    }
    const double cells = static_cast<double>(common.count);
    d.mean = sum / cells;
    double ss = 0;
    for (std::size_t c = 0; c < n; ++c)
        if (common.mask[c]) ss += (r.difference.values[c] - d.mean) * (r.difference.values[c] - d.mean);
    d.sd = common.count > 1 ? std::sqrt(ss / (cells - 1)) : 0;
    d.shareBHigher = static_cast<double>(higher) / cells;
    d.shareSigHigher = static_cast<double>(sigHigher) / cells;
    d.shareSigLower = static_cast<double>(sigLower) / cells;
    return r;
}

}  // namespace tarvel::surface
