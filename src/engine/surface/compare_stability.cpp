/*
 * Works in two passes over the common cells: the first finds each surface's mean, the second
 * divides every value by its surface's mean and classes the cell by the spread of those ratios.
 * The mask and count must come from the same grid and surfaces, since all are indexed by the same
 * cell number.
 */
#include "engine/surface/compare_stability.h"

#include <cmath>

namespace tarvel::surface {

Outcome<Stability> stabilityOf(const CommonGrid& grid, const std::vector<LayerSurface>& surfaces,
                               const CommonCells& common, double cvThreshold) {
    const std::size_t n = grid.geometry.cellCount();
    // Relative yields: each surface over its own mean on the common cells.
    std::vector<double> means(surfaces.size(), 0);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        double sum = 0;
        for (std::size_t c = 0; c < n; ++c)
            if (common.mask[c]) sum += surfaces[i].values[c];
        means[i] = sum / static_cast<double>(common.count);
        // Written as a negation so that NaN fails too, including the 0 / 0 of an empty set of
        // common cells.
        if (!(means[i] > 0))
            return Outcome<Stability>::failure(
                grid.layers[i].source->name +
                " has no positive mean over the common area; relative yields cannot be formed.");
    }
    Stability r{emptyGridOn(grid), emptyGridOn(grid), emptyGridOn(grid), {}};
    StabilitySummary& st = r.summary;
    st.cells = common.count;
    st.layers = surfaces.size();
    st.cvThreshold = cvThreshold;
    std::size_t high = 0, low = 0, unstable = 0;
    const double k = static_cast<double>(surfaces.size());
    for (std::size_t c = 0; c < n; ++c) {
        if (!common.mask[c]) continue;
        double s = 0, ss = 0;
        for (std::size_t i = 0; i < surfaces.size(); ++i) s += surfaces[i].values[c] / means[i];
        const double m = s / k;
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            const double dv = surfaces[i].values[c] / means[i] - m;
            ss += dv * dv;
        }
        // The sample deviation, dividing by k - 1, so at least two surfaces are needed. Ratios
        // 1.2, 1.0 and 1.1 give m = 1.1, ss = 0.02, sd = 0.1 and a CV of about 9.1 per cent: high
        // and stable at a threshold of 30.
        const double sd = std::sqrt(ss / (k - 1));
        r.meanRelative.values[c] = 100 * m;
        // Negative cell values can pull m to 0 or below even though the surfaces' means are
        // positive; such a cell gets no CV and stays unstable.
        const bool cvKnown = m > 0;
        r.cv.values[c] = cvKnown ? 100 * sd / m : kCompareNoData;
        StabilityClass cls = StabilityClass::Unstable;
        if (cvKnown && r.cv.values[c] <= cvThreshold)
            cls = m >= 1 ? StabilityClass::HighStable : StabilityClass::LowStable;
        r.classes.values[c] = static_cast<double>(cls);
        high += cls == StabilityClass::HighStable ? 1 : 0;
        low += cls == StabilityClass::LowStable ? 1 : 0;
        unstable += cls == StabilityClass::Unstable ? 1 : 0;
    }
    // Each common cell was counted in exactly one class, so the three shares add up to 1 apart
    // from rounding.
    const double cells = static_cast<double>(common.count);
    st.shareHighStable = static_cast<double>(high) / cells;
    st.shareLowStable = static_cast<double>(low) / cells;
    st.shareUnstable = static_cast<double>(unstable) / cells;
    return Outcome<Stability>::success(std::move(r));
}

}  // namespace tarvel::surface
