/*
 * Computes the mean, standard deviation and count of a field's yields after leaving out those far
 * from the median. Squared deviations of all shapes go into s.workValues, their median gives a
 * robust scale, and two markings in s.inlierWeights decide which shapes count. Only then are the
 * constraint range and the thresholds applied, in one pass that sums the marked shapes. The work
 * arrays and the resulting figures live in the shared analysis state, so a call replaces what an
 * earlier one left there.
 */
#include "forms/field_summaries/median_spread.h"

#include <cmath>

#include "common/number_text.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_summaries {

using form_kit::ActionFailure;
using orderstats::selectOrderStatistic;
using stats_form::fieldLabel;

namespace {
[[noreturn]] void failSquaresBeyondSingle(int field) {
    throw ActionFailure(fieldLabel(field) +
                        ": the yield values are too large for the statistics: their squared deviations from "
                        "the median exceed the range a single can hold (about 3.4E+38).");
}
}  // namespace

// Throws ActionFailure where no meaningful spread exists: too few shapes, values too large for a
// single, or a spread of 0. By then the state has been partly overwritten.
stats_form::MedianSpread Median(stats_form::StatsForm& f, const map::Shapefile& records,
                                stats_form::BoxIndex ik, const stats_form::ShownNumber& median) {
    stats_form::AnalysisState& s = f.state;
    const int field = ik - 2;
    const long S = records.NumShapes();
    // The same start values as Regression's (seven nines, six nines).
    s.fieldMin = 9999999.0f;
    s.fieldMax = -999999.0f;

    const double med = median.value;
    const double scale = leadingNumber(f.txtScaleYOf(field).text);
    const auto& y = stats_form::numericColumn(records, s.sourceColumn, field);
    const std::vector<double>* range =
        f.chkLimits.checked() ? &stats_form::numericColumn(records, s.rangeColumn, field) : nullptr;
    // The scale below divides by S - 3, so with 3 shapes it would divide by 0.
    if (S <= 3) {
        throw ActionFailure(fieldLabel(field) +
                            ": the spread about the median needs at least 4 shapes; the shapefile holds " +
                            std::to_string(S) + ".");
    }

    // Squared deviations from the median, every shape.
    s.workValues.assign(S + 1, 0.0f);
    // Values start at position 1, where selectOrderStatistic is given them; element 0 is unused.
    // The weights further down start at 0, hence the i + 1 beside i.
    for (long i = 0; i < S; ++i) {
        const double d = scale * y[i] - med;
        s.workValues[i + 1] = static_cast<float>(d * d);
    }
    const float M = selectOrderStatistic(s.workValues, S, 0.5);
    // Squares beyond a single's range are infinite: when the median of them
    // is, the spread below would be a false 0.
    if (!std::isfinite(M)) failSquaresBeyondSingle(field);
    // The root of the median square is the median absolute deviation; 1.4826 makes it comparable
    // to a standard deviation for normal data, and the last factor widens it for small samples.
    // With M = 4 and S = 103 this is 2 * 1.4826 * 1.05, about 3.11.
    const double s0 = std::sqrt(static_cast<double>(M)) * 1.4826 * (1 + 5.0 / (S - 3));
    if (!(s0 > 0)) {
        throw ActionFailure(fieldLabel(field) +
                            ": at least half of the yield values equal the median, so the spread "
                            "about the median is 0.");
    }

    // Two markings: within 2.5 s0 of the median, then within 2.5 of the
    // first marking's own scale.
    s.inlierWeights.assign(S + 1, 0);
    long c = 0;
    float Q = 0;
    for (long i = 0; i < S; ++i) {
        const float r2 = s.workValues[i + 1];
        // 6.25 is 2.5 squared, so squares are compared without taking roots. For s0 = 2 a square
        // up to 25 passes, a deviation of at most 5.
        const bool in = std::fabs(r2 / s0 / s0) <= 6.25;
        s.inlierWeights[i] = in ? 1 : 0;
        if (in) {
            ++c;
            Q += r2;
        }
    }
    // Each marked square may fit a single while their sum does not.
    if (!std::isfinite(Q)) failSquaresBeyondSingle(field);
    // The second scale divides by c - 2, so fewer than 3 marked points cannot give one; every
    // shape then counts.
    if (c - 2 < 1) {
        for (long i = 0; i < S; ++i) s.inlierWeights[i] = 1;
    } else {
        // 12 marked points with a sum of squares of 20 give sigma2 = 2, so the second marking
        // keeps squares up to 12.5. It looks at all shapes again, and a point dropped by the first
        // marking can come back.
        const float sigma2 = Q / static_cast<float>(c - 2);
        if (!(sigma2 > 0)) {
            throw ActionFailure(fieldLabel(field) +
                                ": the points kept about the median all equal it, so their spread is 0.");
        }
        for (long i = 0; i < S; ++i)
            s.inlierWeights[i] = std::fabs(s.workValues[i + 1] / static_cast<double>(sigma2)) <= 6.25 ? 1 : 0;
    }

    // Weighted sums over the shapes within the constraint range and thresholds.
    const double lowLimit = s.lowerLimit, highLimit = s.upperLimit;
    const double lowThr = s.lowerThreshold, highThr = s.upperThreshold;
    long W = 0;
    double Swy = 0, Swyy = 0;
    for (long i = 0; i < S; ++i) {
        const double v = scale * y[i];
        if (range) {
            const double cv = (*range)[i];
            // Written as a negated "inside" test so that a NaN cell is left out too. A shape
            // skipped here does not touch the minimum and maximum either.
            if (!(lowLimit <= cv && cv <= highLimit)) continue;
        }
        stats_form::requireSingleRange(v, field, i, "yield");
        // Minimum and maximum are taken before the thresholds and the weights, so they also cover
        // outliers and values beyond the thresholds.
        if (v > s.fieldMax) s.fieldMax = static_cast<float>(v);
        if (v < s.fieldMin) s.fieldMin = static_cast<float>(v);
        if (!(lowThr <= v && v <= highThr)) continue;
        const int w = s.inlierWeights[i];
        W += w;
        Swy += w * v;
        Swyy += w * v * v;
    }
    // The variance divides by W - 1, which is 0 for a single point.
    if (W < 2) {
        throw ActionFailure(fieldLabel(field) + ": only " + std::to_string(W) +
                            " of the points kept about the median lie within the thresholds and the "
                            "constraint range; at least 2 are needed.");
    }
    const double mean = Swy / W;
    // For the values 2, 4 and 6 the sums are 12 and 56, the mean 4 and the variance (56 - 48) / 2
    // = 4.
    const double variance = (Swyy - mean * mean * W) / (W - 1);
    // Rounding can leave the variance of nearly equal values slightly below 0, and its root would
    // be NaN.
    const double sd = std::sqrt(std::max(variance, 0.0));
    stats_form::requireSingleStatistic(sd, field,
                                       "the standard deviation of the points kept about the median");
    s.fieldCount = static_cast<float>(W);
    s.fieldSum = static_cast<float>(Swy);
    s.fieldSumSq = static_cast<float>(Swyy);
    s.fieldMean = static_cast<float>(mean);
    s.fieldStdDev = static_cast<float>(sd);
    return {s.fieldStdDev, s.fieldMean, s.fieldCount};
}

}  // namespace tarvel::field_summaries
