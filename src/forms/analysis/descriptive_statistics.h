#pragma once
// A field's displayed descriptive values, its Jarque-Bera normality test, and
// its Gaussian exceedance values under a zero-truncated normal model.
#include <cstdint>
#include <vector>

#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

// r(v) = floor(v * 1000 + 0.5) / 1000, halves upward.
double roundToThousandths(double v);

// The field's count, extremes, mean and standard deviation from the
// least-squares call's state, as the boxes show them.
stats_form::FieldDescriptives shownDescriptives(const stats_form::AnalysisState& s);

// Count, maximum, minimum, average and standard deviation boxes of `field`
// (0/1).
void writeDescriptiveBoxes(stats_form::StatsForm& f, int field, const stats_form::FieldDescriptives& d);

// Skewness, kurtosis, |JB| and its p-value; `sample` is the retained yield
// values of the least-squares call.
void writeNormalityTest(stats_form::StatsForm& f, int field, const std::vector<double>& sample);
// The same in two steps: the skewness, kurtosis and |JB| of the state now,
// the p-value (jarqueBeraPValue of the sample) when it is known.
void writeNormalityFigures(stats_form::StatsForm& f, int field);
void writeNormalityPValue(stats_form::StatsForm& f, int field, double p);

// The Jarque-Bera p-value of the sample as the numerical library assigns it
// (1 for fewer than 5 values).
double jarqueBeraPValue(const std::vector<double>& sample);

// The value that a normal model N(mean, sd^2) conditioned on values above 0
// exceeds with probability e, rounded to 1/1000, as a single. `oneMinusE` is
// 1 - e as the caller computes it.
float gaussianExceedance(float mean, float sd, double oneMinusE);

// Writes the Gaussian exceedance values of field ff (0/1) from its shown
// descriptive values and hands them on. When it computes none (the box is not
// ticked, or the probability typed is not between 0 and 1), the 0.95 and 0.05
// boxes keep what they show, and that is what it hands on.
stats_form::GaussianExceedances CalculateStatistics(stats_form::StatsForm& f, std::int16_t ff,
                                                    const stats_form::FieldDescriptives& d);

}  // namespace tarvel::analysis
