/*
 * Compares the two fields by their means, medians, variances, histograms and regression slopes,
 * and writes each statistic with its degrees of freedom and p-value to the form. Means and medians
 * share one Welch test, with checks before and after it. Those two and the variance test work on
 * the results handed in, while the histogram and slope tests read the analysis state.
 * slopeBetweenFields must run before the two slope writers, which read the t value it stores.
 */
#include "forms/analysis/two_field_tests.h"

#include <algorithm>
#include <cmath>

#include <specialfunctions.h>

#include "common/number_text.h"
#include "forms/form_kit/action_failure.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;

namespace {
// Accepts either tail of a symmetric distribution: 0.975 and 0.025 both give 0.05, and 0.5 gives
// 1.
double twoSided(double P) { return 2 * std::min(P, 1 - P); }
}  // namespace

// Takes standard deviations, not variances. The caller must ensure that counts exceed 1 and that
// the spreads are not both 0, since otherwise the divisions can yield NaN or infinity.
WelchResult welchTest(double m1, double s1, double n1, double m2, double s2, double n2) {
    const double V1 = s1 * s1, V2 = s2 * s2;
    const double a = V1 / n1, b = V2 / n2;
    WelchResult r;
    r.t = (m1 - m2) / std::sqrt(a + b);
    const double c = a / (a + b);
    // Degrees of freedom weighted by each field's share of the squared standard error. Two fields
    // of 10 points with equal spreads give c = 0.5 and 81 / 4.5 = 18.
    r.df = (n1 - 1) * (n2 - 1) / ((n2 - 1) * c * c + (n1 - 1) * (1 - c) * (1 - c));
    const double I = alglib::incompletebeta(r.df / 2, 0.5, r.df / (r.df + r.t * r.t));
    const double P = r.t < 0 ? 1 - I / 2 : I / 2;
    r.p = twoSided(P);
    return r;
}

stats_form::ShownNumber histogramTest(stats_form::StatsForm& f) {
    const stats_form::AnalysisState& s = f.state;
    const double N1 = s.pointCount1, N2 = s.pointCount2;
    double X = 0;
    for (int j = 1; j <= 30; ++j) {
        const double f1 = s.histogramCounts[0][j], f2 = s.histogramCounts[1][j];
        if (f1 == 0 || f2 == 0) continue;
        const double d = f1 / N1 - f2 / N2;
        // The squared difference of the two relative frequencies over its estimated variance.
        // Counts of 10 and 20, each out of 100, give 0.01 / 0.003, adding about 3.33.
        X += d * d / (f2 / (N2 * N2) + f1 / (N1 * N1));
    }
    // A homogeneity chi-square is one-sided: p is the upper tail P(X > chi2),
    // 1 for identical histograms.
    const double Q = alglib::chisquarecdistribution(29, X);
    // The caller gets the statistic as displayed, while the p-value above uses the unrounded X.
    stats_form::ShownNumber shown = stats_form::shownNumber(patternText(X, "##0.####"));
    f.txtChiSqr.text = shown.text;
    f.txtdFChi.text = "29";
    f.txtPChi.text = patternText(Q, "###0.####");
    return shown;
}

namespace {
void writeWelch(const WelchResult& r, form_kit::TextBox& test, form_kit::TextBox& df, form_kit::TextBox& p,
                const char* what) {
    // Checked before the first assignment, so an undefined test leaves its three boxes as they
    // were.
    if (!std::isfinite(r.t) || !std::isfinite(r.df) || !std::isfinite(r.p)) {
        throw ActionFailure(std::string("The ") + what +
                            " cannot be compared: the spreads or counts leave the test undefined.");
    }
    test.text = patternText(std::fabs(r.t), "##0.###");
    df.text = patternText(r.df, "#####.#");
    p.text = patternText(r.p, "##0.####");
}

void requireComparable(double s1, double n1, double s2, double n2, const char* what, const char* spread) {
    // The negated comparisons also reject a NaN count.
    if (!(n1 > 1) || !(n2 > 1)) {
        throw ActionFailure(std::string("The ") + what +
                            " cannot be compared: each field needs at least 2 points.");
    }
    // One spread of 0 is allowed, because the other keeps the standard error above 0; the degrees
    // of freedom then become that other field's count minus 1.
    if (s1 == 0 && s2 == 0) {
        throw ActionFailure(std::string("The ") + what + " cannot be compared: both fields' " + spread +
                            " are 0.");
    }
}
}  // namespace

void meansTest(stats_form::StatsForm& f, const stats_form::BothFields& r) {
    const stats_form::FieldDescriptives &d1 = r[0].descriptives, &d2 = r[1].descriptives;
    const double m1 = d1.mean.value, m2 = d2.mean.value;
    const double s1 = d1.stdDev.value, s2 = d2.stdDev.value;
    const double n1 = d1.count.value, n2 = d2.count.value;
    requireComparable(s1, n1, s2, n2, "means", "standard deviations");
    writeWelch(welchTest(m1, s1, n1, m2, s2, n2), f.txtMeansTest, f.txtMeansdF, f.txtMeanspValue, "means");
}

// Same test as for the means, but with the spread about the median and the count that belongs to
// it.
void mediansTest(stats_form::StatsForm& f, const stats_form::BothFields& r) {
    const double m1 = r[0].medians.median.value, m2 = r[1].medians.median.value;
    const stats_form::MedianSpread &s1 = r[0].medianSpread, &s2 = r[1].medianSpread;
    requireComparable(s1.stdDev, s1.count, s2.stdDev, s2.count, "medians", "spreads about the median");
    writeWelch(welchTest(m1, s1.stdDev, s1.count, m2, s2.stdDev, s2.count), f.txtMediansTest, f.txtMediansdF,
               f.txtMedianspValue, "medians");
}

void variancesTest(stats_form::StatsForm& f, const stats_form::BothFields& r) {
    const stats_form::FieldDescriptives &d1 = r[0].descriptives, &d2 = r[1].descriptives;
    const double s1 = d1.stdDev.value, s2 = d2.stdDev.value;
    const double V1 = s1 * s1, V2 = s2 * s2;
    const double N1 = d1.count.value, N2 = d2.count.value;
    if (!(V1 > 0) || !(V2 > 0)) {
        const std::string which = !(V1 > 0) && !(V2 > 0) ? "Field 1 and Field 2 show"
                                  : !(V1 > 0)            ? "Field 1 shows"
                                                         : "Field 2 shows";
        throw ActionFailure("The variances cannot be compared: " + which +
                            " a standard deviation of 0 (rounded to 1/1000).");
    }
    if (!(N1 >= 2) || !(N2 >= 2) || N1 > 2e9 || N2 > 2e9) {
        throw ActionFailure("The variances cannot be compared: each field needs at least 2 points.");
    }
    // The F distribution takes whole degrees of freedom, so the floating-point counts are rounded
    // after subtracting 1.
    const auto df1 = static_cast<alglib::ae_int_t>(std::nearbyint(N1 - 1));
    const auto df2 = static_cast<alglib::ae_int_t>(std::nearbyint(N2 - 1));
    // F is the ratio that is at most 1, and p is the probability outside F to 1 / F. Deviations of
    // 2 and 3 give 4 / 9 = 0.444 and limits 0.444 and 2.25. Both limits are evaluated, so the
    // order of the fields in the ratio does not change p; equal variances give 1.
    const double F = std::min(V1 / V2, V2 / V1);
    const double p = 1 - (alglib::fdistribution(df1, df2, 1 / F) - alglib::fdistribution(df1, df2, F));
    f.txtVarianceTest.text = patternText(std::fabs(F), "##0.###");
    f.txtVariancedF1.text = patternText(static_cast<double>(df1), "#####.#");
    f.txtVariancedF2.text = patternText(static_cast<double>(df2), "#####.#");
    f.txtVariancepValue.text = patternText(p, "##0.####");
}

// The slopes' difference over its standard error, without sign. Slopes 1.5 and 1.1 with variances
// 0.01 and 0.03 give 0.4 / 0.2 = 2. Both slope variances must already be in the state.
void slopeBetweenFields(stats_form::StatsForm& f, double b1, double b2) {
    stats_form::AnalysisState& s = f.state;
    // A sum at or below 0 (below only through rounding) gives 0.
    const float sum = s.slopeVariance1 + s.slopeVariance2;
    s.slopeT12 =
        !(sum > 0) ? 0.0f : static_cast<float>(std::fabs(b1 - b2) / std::sqrt(static_cast<double>(sum)));
}

void writeSlopeStatistics(stats_form::StatsForm& f) {
    const stats_form::AnalysisState& s = f.state;
    f.txtTs1.text = patternText(s.slopeT1, "0.###");
    f.txtdF1.text = signPaddedText(static_cast<double>(s.slopeDf1));
    f.txtTs2.text = patternText(s.slopeT2, "0.###");
    f.txtdF2.text = signPaddedText(static_cast<double>(s.slopeDf2));
    f.txtTs1_2.text = patternText(s.slopeT12, "0.###");
    // The comparison of the two slopes has the degrees of freedom of both fits added together.
    f.txtdF1_2.text = signPaddedText(static_cast<double>(s.slopeDf1) + s.slopeDf2);
}

void slopePValues(stats_form::StatsForm& f) {
    const stats_form::AnalysisState& s = f.state;
    // Turns the cumulative probability at t into a two-sided p-value, so t = 0 gives 1. Fewer than
    // 1 degree of freedom throws, and p-values written before that stay in their boxes.
    auto p = [](std::int32_t df, float t) {
        if (df < 1) throw ActionFailure("A slope test has no degrees of freedom.");
        return patternText(twoSided(alglib::studenttdistribution(df, t)), "##0.####");
    };
    f.txtPvalue1.text = p(s.slopeDf1, s.slopeT1);
    f.txtpValue2.text = p(s.slopeDf2, s.slopeT2);
    f.txtpValue1_2.text = p(s.slopeDf1 + s.slopeDf2, s.slopeT12);
}

}  // namespace tarvel::analysis
