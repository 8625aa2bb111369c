#pragma once
// "Equivalence, corrected for spatial autocorrelation": the window's tests of
// means, medians, variances and histograms with each field's count replaced
// by its effective sample size (txtEffN). They take the plain tests' inputs
// (both fields' shown results, the shown chi-square and the kept state), and
// write their boxes as the plain tests write theirs. When a field has no n_e,
// or a test is undefined, its boxes show "n/a" and lblSpatialStatus(2) says
// why; the run goes on.
#include <array>

#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::spatial {

// After the plain two-field tests of the run.
void SpatialTests(stats_form::StatsForm& f, const stats_form::BothFields& results,
                  const stats_form::ShownNumber& chiSquare,
                  const std::array<stats_form::SpatialFieldResult, 2>& spatial);

}  // namespace tarvel::spatial
