/*
 * Finds the median, the quartiles and two outer values of a field's yields and writes them into
 * the "Medians" boxes. collectYieldSample puts the sample into s.workValues, selectOrderStatistic
 * reads it once per share, and the figures are returned as their boxes show them.
 */
#include "forms/field_summaries/nonparametric.h"

#include <array>
#include <cmath>

#include "common/number_text.h"
#include "common/run_workers.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/field_summaries/yield_sample.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_summaries {

using orderstats::selectOrderStatistic;

namespace {
// Below this many values the order statistics are found on the calling thread.
constexpr long kSamplePerWorker = 50000;
}  // namespace

// ik selects the boxes directly, while field, ik - 2, is the 0-based number that the column and
// scale lookups take.
stats_form::FieldMedians NonParametric(stats_form::StatsForm& f, const map::Shapefile& records,
                                       stats_form::BoxIndex ik) {
    using stats_form::shownNumber;
    stats_form::AnalysisState& s = f.state;
    const int field = ik - 2;
    const double scale = leadingNumber(f.txtScaleYOf(field).text);

    // A range column of -1 tells the collector to apply no constraint range; the thresholds apply
    // either way.
    const long n =
        collectYieldSample(f, records, field, scale, s.sourceColumn,
                           f.chkLimits.checked() ? s.rangeColumn : -1, s.lowerThreshold, s.upperThreshold);

    // The five order statistics only read the sample: found side by side.
    constexpr std::array<double, 5> kShares{0.5, 0.25, 0.75, 0.95, 0.05};
    std::array<float, kShares.size()> at{};
    const unsigned workers = n >= kSamplePerWorker ? static_cast<unsigned>(kShares.size()) : 1;
    // Worker w takes shares w, w + workers and so on: one share each with five workers, all five
    // with one. Each writes its own element of at, so no lock is needed.
    runWorkers(workers, [&](unsigned w) {
        for (std::size_t k = w; k < kShares.size(); k += workers)
            at[k] = selectOrderStatistic(s.workValues, n, kShares[k]);
    });
    const float median = at[0];
    // Shares count from the largest value down, so 0.25 gives the upper quartile and 0.75 the
    // lower.
    const float upper = at[1], lower = at[2];
    const float iqRange = upper - lower;
    const float ratio = upper / lower;
    const stats_form::FieldMedians shown{
        shownNumber(signPaddedText(median)), shownNumber(signPaddedText(iqRange)),
        shownNumber(signPaddedText(at[3])), shownNumber(signPaddedText(at[4]))};
    f.txtAvg[ik].text = shown.median.text;
    f.txtStDev[ik].text = shown.iqRange.text;
    // A lower quartile of 0 makes the ratio infinite, or NaN when the upper one is 0 too; both are
    // shown as kUndefinedRatio. The ratio boxes lie two places after the range boxes.
    f.txtStDev[ik + 2].text = std::isfinite(ratio) ? signPaddedText(ratio) : kUndefinedRatio;
    f.txt05[ik].text = shown.value05.text;
    f.txt95[ik].text = shown.value95.text;
    f.cmdReCalc[ik].visible = true;
    return shown;
}

}  // namespace tarvel::field_summaries
