#pragma once
// One field's sample and its straight-line fit of scaled yield on the scaled
// regressor: ordinary least squares or the robust fit (itype), which searches
// for a line of small median squared residual, keeps the inliers and fits
// them by least squares. Leaves the field's count, extremes, mean, spread,
// moments and slope variance in the analysis state.
#include <cstdint>
#include <vector>

#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

// itype: which fit, by the codes the run has always passed.
enum class FitType : std::int16_t {
    LeastSquares = 1,
    Robust = 2,  // the robust search around the line handed in, then least squares on its inliers
};

// records: the field's records as the run reads them. ik: the field's box
// index (kMeansField1 or kMediansField1 for Field 1, the ...Field2 ones for
// Field 2); it picks the field's scale boxes and names the field in
// messages. aa, m: the line (in: the line the robust search starts from);
// sres: the residual variance. retainedYield, when given, gets the retained
// yield values (for the normality test, which takes the sample itself), and
// retainedShapes the shape of each (for the spatial analysis, which needs the
// points' places).
void Regression(stats_form::StatsForm& f, const map::Shapefile& records, double& aa, double& m, double& sres,
                FitType itype, stats_form::BoxIndex ik, std::vector<double>* retainedYield = nullptr,
                std::vector<long>* retainedShapes = nullptr);

}  // namespace tarvel::analysis
