#pragma once
// One field's sample and its straight-line fit of scaled yield on the scaled
// regressor: ordinary least squares (itype 1) or the robust fit (itype 2),
// which searches for a line of small median squared residual, keeps the
// inliers and fits them by least squares. Leaves the field's count, extremes,
// mean, spread, moments and slope variance in the analysis state.
#include <cstdint>
#include <string>
#include <vector>

#include "stats_form/stats_form.h"

namespace tarvel::analysis {

// ik: the field's box index (0, 2 Field 1; 1, 3 Field 2); it picks the
// field's scale boxes and names the field in messages.
void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                std::int16_t itype, std::int16_t ik);

// The same, also handing back the retained yield values (for the normality
// test, which takes the sample itself).
void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                std::int16_t itype, std::int16_t ik, std::vector<double>* retainedYield);

// The same, also handing back the shape of each retained yield (for the
// spatial analysis, which needs the points' places).
void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                std::int16_t itype, std::int16_t ik, std::vector<double>* retainedYield,
                std::vector<long>* retainedShapes);

}  // namespace tarvel::analysis
