#pragma once
// The tests of whether the two fields are equivalent: histograms
// (chi-square), means and medians (Welch), variances (F) and the regression
// slopes (t). Each reads the result boxes and the kept state and writes its
// statistic, degrees of freedom and p-value boxes.
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

struct WelchResult {
    double t = 0, df = 0, p = 1;
};
// Welch's test of two means with standard deviations and counts.
WelchResult welchTest(double m1, double s1, double n1, double m2, double s2, double n2);

void histogramTest(stats_form::StatsForm& f);
void meansTest(stats_form::StatsForm& f);
void mediansTest(stats_form::StatsForm& f);
void variancesTest(stats_form::StatsForm& f);

// slopeT12 from the slopes and slope variances in force.
void slopeBetweenFields(stats_form::StatsForm& f, double b1, double b2);
// The slope statistics and degrees of freedom boxes.
void writeSlopeStatistics(stats_form::StatsForm& f);
// The three slope p-values.
void slopePValues(stats_form::StatsForm& f);

}  // namespace tarvel::analysis
