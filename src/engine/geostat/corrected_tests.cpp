/*
 * Compares two samples from their summary statistics, with effective counts standing in for the
 * raw ones. Each public test first rejects unusable sizes. The means and medians tests then share
 * one Welch routine and differ in the spreads and counts they pass, while the variances and
 * histogram tests compute their own statistic and p. No state is kept between calls.
 */
#include "engine/geostat/corrected_tests.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <specialfunctions.h>

namespace tarvel::geostat {
namespace {

// Takes the probability of either tail, since P and 1 - P give the same result: 0.03 and 0.97 both
// give 0.06.
double twoSided(double P) { return 2 * std::min(P, 1 - P); }

// With ne above 1 the degrees of freedom ne - 1 stay positive, and n >= ne then makes ne / n and n
// / ne well defined.
bool usable(SampleSize s) { return std::isfinite(s.n) && std::isfinite(s.ne) && s.ne > 1 && s.n >= s.ne; }

// Welch's test as the window computes it, on counts n1 and n2.
Outcome<TestResult> welch(double m1, double s1, double n1, double m2, double s2, double n2,
                          const char* what) {
    // The negated form also refuses a NaN count. The medians test can end here with usable sizes,
    // because its count is scaled: 20 values with ne / n = 0.04 count as 0.8.
    if (!(n1 > 1) || !(n2 > 1))
        return Outcome<TestResult>::failure(
            std::string("The ") + what + " cannot be compared: each field needs an effective count above 1.");
    if (s1 == 0 && s2 == 0)
        return Outcome<TestResult>::failure(std::string("The ") + what +
                                            " cannot be compared: both spreads are 0.");
    const double a = s1 * s1 / n1, b = s2 * s2 / n2;
    TestResult r;
    r.statistic = (m1 - m2) / std::sqrt(a + b);
    const double c = a / (a + b);
    // c is the first field's share of the variance of the difference. Two counts of 10 with equal
    // spreads give c = 0.5 and 81 / 4.5 = 18 degrees of freedom.
    r.df1 = (n1 - 1) * (n2 - 1) / ((n2 - 1) * c * c + (n1 - 1) * (1 - c) * (1 - c));
    const double I = alglib::incompletebeta(r.df1 / 2, 0.5, r.df1 / (r.df1 + r.statistic * r.statistic));
    r.p = twoSided(r.statistic < 0 ? 1 - I / 2 : I / 2);
    if (!std::isfinite(r.statistic) || !std::isfinite(r.df1) || !std::isfinite(r.p))
        return Outcome<TestResult>::failure(
            std::string("The ") + what +
            " cannot be compared: the spreads or counts leave the test undefined.");
    return Outcome<TestResult>::success(r);
}

// P(X < x) for X with the F distribution of (a, b) degrees of freedom.
double fCdf(double a, double b, double x) {
    if (!(x > 0)) return 0;
    return alglib::incompletebeta(0.5 * a, 0.5 * b, a * x / (b + a * x));
}

Outcome<TestResult> unusableSizes() {
    return Outcome<TestResult>::failure(
        "The effective sample sizes are not usable (each must be above 1 and at most n).");
}

}  // namespace

Outcome<TestResult> correctedMeansTest(double mean1, double sd1, SampleSize size1, double mean2, double sd2,
                                       SampleSize size2) {
    if (!usable(size1) || !usable(size2)) return unusableSizes();
    return welch(mean1, sd1, size1.ne, mean2, sd2, size2.ne, "means");
}

Outcome<TestResult> correctedMediansTest(double median1, double robustSd1, double robustCount1,
                                         SampleSize size1, double median2, double robustSd2,
                                         double robustCount2, SampleSize size2) {
    if (!usable(size1) || !usable(size2)) return unusableSizes();
    return welch(median1, robustSd1, robustCount1 * size1.ne / size1.n, median2, robustSd2,
                 robustCount2 * size2.ne / size2.n, "medians");
}

Outcome<TestResult> correctedVariancesTest(double sd1, SampleSize size1, double sd2, SampleSize size2) {
    if (!usable(size1) || !usable(size2)) return unusableSizes();
    const double V1 = sd1 * sd1, V2 = sd2 * sd2;
    // Checks the squares, not the spreads: an sd of 1e-200 squares to 0 and would make a ratio
    // below divide by 0.
    if (!(V1 > 0) || !(V2 > 0))
        return Outcome<TestResult>::failure("The variances cannot be compared: a standard deviation is 0.");
    TestResult r;
    r.df1 = size1.ne - 1;
    r.df2 = size2.ne - 1;
    const double F = std::min(V1 / V2, V2 / V1);
    r.statistic = F;
    // F is at most 1, so p is the probability outside the interval from F to 1 / F; equal
    // variances give p = 1. Swapping the fields leaves p unchanged, because 1 / X follows the F
    // distribution with its degrees of freedom exchanged.
    r.p = 1 - (fCdf(r.df1, r.df2, 1 / F) - fCdf(r.df1, r.df2, F));
    if (!std::isfinite(r.statistic) || !std::isfinite(r.p))
        return Outcome<TestResult>::failure("The variances cannot be compared: the test is undefined.");
    return Outcome<TestResult>::success(r);
}

Outcome<TestResult> correctedHistogramTest(double chiSquare, SampleSize size1, SampleSize size2) {
    if (!usable(size1) || !usable(size2)) return unusableSizes();
    if (!std::isfinite(chiSquare) || chiSquare < 0)
        return Outcome<TestResult>::failure(
            "The histograms cannot be compared: the chi-square statistic is not usable.");
    // Each ratio is at least 1, so the statistic can only shrink: ratios 4 and 2 give an effect of
    // 3, and a chi-square of 60 becomes 20.
    const double designEffect = (size1.n / size1.ne + size2.n / size2.ne) / 2;
    TestResult r;
    r.statistic = chiSquare / designEffect;
    r.df1 = 29;
    // One-sided, as the uncorrected test: the upper tail P(X > chi2).
    r.p = alglib::chisquarecdistribution(29, r.statistic);
    return Outcome<TestResult>::success(r);
}

}  // namespace tarvel::geostat
