#pragma once
// The window's two-field tests with each field's count replaced by its
// effective sample size n_e, for samples whose points are spatially
// autocorrelated. Each mirrors its plain test in analysis/two_field_tests:
// - means: Welch's t with s^2 / n_e and the Welch-Satterthwaite degrees of
//   freedom from the n_e;
// - medians: the same on the medians and the spreads about them, with the
//   counts about the median scaled by n_e / n;
// - variances: F = min(V1/V2, V2/V1) with n_e - 1 degrees of freedom each
//   and p = P(X <= F) + P(X >= 1/F); the degrees of freedom are not whole
//   numbers, so the F distribution is taken through the incomplete beta
//   function, which equals ALGLIB's fdistribution at whole numbers;
// - histograms: the plain chi-square statistic divided by the mean design
//   effect (n1/n_e1 + n2/n_e2) / 2, with the plain test's 29 degrees of
//   freedom and its p = 2 min(Q, 1 - Q), Q the upper tail.
// A test whose inputs leave it undefined fails with a one-line reason.
#include "engine/geostat/outcome.h"

namespace tarvel::geostat {

struct TestResult {
    double statistic = 0;  // t (signed), F or chi-square
    double df1 = 0;
    double df2 = 0;  // second degrees of freedom of F; 0 for the others
    double p = 1;
};

// One field's counts: all retained points n and the effective size n_e.
struct SampleSize {
    double n = 0;
    double ne = 0;
};

Outcome<TestResult> correctedMeansTest(double mean1, double sd1, SampleSize size1, double mean2, double sd2,
                                       SampleSize size2);

// robustCount: the count about the median that the plain medians test uses,
// scaled by n_e / n here.
Outcome<TestResult> correctedMediansTest(double median1, double robustSd1, double robustCount1,
                                         SampleSize size1, double median2, double robustSd2,
                                         double robustCount2, SampleSize size2);

Outcome<TestResult> correctedVariancesTest(double sd1, SampleSize size1, double sd2, SampleSize size2);

// chiSquare: the plain histogram test's statistic.
Outcome<TestResult> correctedHistogramTest(double chiSquare, SampleSize size1, SampleSize size2);

}  // namespace tarvel::geostat
