#pragma once
// The tests of whether the two fields are equivalent: histograms
// (chi-square), means and medians (Welch), variances (F) and the regression
// slopes (t). Each takes both fields' shown results and the kept state and
// writes its statistic, degrees of freedom and p-value boxes.
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

struct WelchResult {
    double t = 0, df = 0, p = 1;
};
// Welch's test of two means with standard deviations and counts.
WelchResult welchTest(double m1, double s1, double n1, double m2, double s2, double n2);

// Hands on the chi-square statistic as its box shows it (the corrected test
// takes that).
stats_form::ShownNumber histogramTest(stats_form::StatsForm& f);
void meansTest(stats_form::StatsForm& f, const stats_form::BothFields& r);
void mediansTest(stats_form::StatsForm& f, const stats_form::BothFields& r);
void variancesTest(stats_form::StatsForm& f, const stats_form::BothFields& r);

// slopeT12 from the slopes and slope variances in force.
void slopeBetweenFields(stats_form::StatsForm& f, double b1, double b2);
// The slope statistics and degrees of freedom boxes.
void writeSlopeStatistics(stats_form::StatsForm& f);
// The three slope p-values.
void slopePValues(stats_form::StatsForm& f);

}  // namespace tarvel::analysis
