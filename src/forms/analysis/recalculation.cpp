/*
 * Recomputes a single exceedance value, or derives new thresholds from both yield samples and
 * starts the analysis again. Both button handlers run their work inside the action guard, and
 * failures are raised as ActionFailure. Samples pass through the shared state.workValues, so a
 * result must be taken from it before the next fieldSample call.
 */
#include "forms/analysis/recalculation.h"

#include <algorithm>
#include <cmath>

#include "forms/analysis/analysis_events.h"
#include "forms/analysis/descriptive_statistics.h"
#include "forms/analysis/statistics_action.h"
#include "common/number_text.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/field_summaries/yield_sample.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;
using stats_form::fieldLabel;

// Opens the field's records, reads the scale and column choices from the form, and lets the
// collector fill the sample. A missing yield column, or a missing constraint column while limits
// are ticked, throws before any value is collected. With limits off, the range column stays -1.
long fieldSample(stats_form::StatsForm& f, int field, double low, double high) {
    map::Shapefile records;
    stats_form::openFieldRecords(f.state, records, f.cmbSFOf(field).text, field,
                                 stats_form::recordChoiceOf(f));
    const double scale = leadingNumber(f.txtScaleYOf(field).text);
    const int yieldColumn = f.cmbSourceOf(field).listIndex;
    if (yieldColumn < 0) throw ActionFailure(fieldLabel(field) + ": choose the yield column first.");
    int rangeColumn = -1;
    if (f.chkLimits.checked()) {
        rangeColumn = f.cmbRangeOf(field).listIndex;
        if (rangeColumn < 0) throw ActionFailure(fieldLabel(field) + ": choose the constraint column first.");
    }
    return field_summaries::collectYieldSample(f, records, field, scale, yieldColumn, rangeColumn, low, high);
}

namespace {
// Works on what the frame's boxes show now: the last run's values, or what the
// user typed over them (the result boxes are editable), so it reads them.
void recalculate(stats_form::StatsForm& f, int i) {
    f.chkProb[i].value = 1;
    const double p = leadingNumber(f.txtGProb[i].text);
    // The ends need no model or sample: a probability of 0 or less gives the maximum box's value,
    // and 1 or more gives the minimum's.
    if (p <= 0) {
        f.txtProb[i].text = plainText(static_cast<float>(leadingNumber(f.txtMax[i].text)));
        return;
    }
    if (p >= 1) {
        f.txtProb[i].text = plainText(static_cast<float>(leadingNumber(f.txtMin[i].text)));
        return;
    }
    // Frames 0 and 1 use the Gaussian model for Fields 1 and 2; frames 2 and 3 use the sample of
    // the same fields, hence i - 2 below.
    if (i < 2) {
        const float mean = static_cast<float>(leadingNumber(f.txtAvg[i].text));
        const float sd = static_cast<float>(leadingNumber(f.txtStDev[i].text));
        const float x = sd > 0 ? gaussianExceedance(mean, sd, 1 - p) : NAN;
        // A second try at probability 0.5 tells which input is to blame: if that is finite, the
        // mean and deviation are usable and the typed probability is too extreme.
        if (!std::isfinite(x) && sd > 0 && std::isfinite(gaussianExceedance(mean, sd, 0.5))) {
            throw ActionFailure(fieldLabel(i) + ": the probability " + f.txtGProb[i].text +
                                " is too close to 0 or 1 for a Gaussian exceedance value.");
        }
        if (!std::isfinite(x)) {
            throw ActionFailure(fieldLabel(i) + ": a mean of " + f.txtAvg[i].text +
                                " with a standard deviation of " + f.txtStDev[i].text +
                                " gives no Gaussian exceedance value.");
        }
        f.txtProb[i].text = plainText(x);
        return;
    }
    const int field = i - 2;
    const stats_form::AnalysisState& s = f.state;
    // The band comes from the thresholds held in the state, not from the threshold boxes.
    const long m = fieldSample(f, field, s.lowerThreshold, s.upperThreshold);
    f.txtProb[i].text = signPaddedText(orderstats::selectOrderStatistic(f.state.workValues, m, p));
}

void resetThresholdsAndRun(stats_form::StatsForm& f) {
    f.txtLthresh.text = "0";
    f.txtUThresh.text = stats_form::kOpenUpperBoundText;
    const double p = leadingNumber(f.txtGProb[4].text);
    float upper[2] = {0, 0}, lower[2] = {0, 0};
    for (int field = 0; field < 2; ++field) {
        // This call overwrites the previous field's sample, so each field's two limits are stored
        // in upper and lower before the loop moves on.
        const long m = fieldSample(f, field, 0, stats_form::kOpenUpperBound);
        const std::vector<float>& v = f.state.workValues;
        if (m == 0) continue;
        if (p <= 0 || p >= 1) {
            // The sample starts at position 1, so both iterators skip element 0.
            const auto [lo, hi] = std::minmax_element(v.begin() + 1, v.begin() + 1 + m);
            upper[field] = *hi;
            lower[field] = *lo;
        } else {
            upper[field] = orderstats::selectOrderStatistic(v, m, p);
            lower[field] = orderstats::selectOrderStatistic(v, m, 1 - p);
        }
    }
    // The new band spans both fields: uppers of 8 and 6.5 with lowers of 1.2 and 0.9 give 0.9 to
    // 8. The boxes are filled before the run starts.
    f.txtUThresh.text = signPaddedText(upper[1] > upper[0] ? upper[1] : upper[0]);
    f.txtLthresh.text = signPaddedText(lower[1] < lower[0] ? lower[1] : lower[0]);
    cmdExecute_Click(f);
}
}  // namespace

// An index outside 0 to 3 is ignored without a message; probability box 4 belongs to the threshold
// reset.
void cmdReCalc_Click(stats_form::StatsForm& f, int i) {
    if (i < 0 || i > 3) return;
    runStatisticsAction(f, [&] { recalculate(f, i); });
}

void cmdResetThresholds_Click(stats_form::StatsForm& f) {
    runStatisticsAction(f, [&] { resetThresholdsAndRun(f); });
}

}  // namespace tarvel::analysis
