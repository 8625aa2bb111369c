#pragma once
// One field's spatial statistics on the statistics form: Moran's I of the
// retained yields with 8 nearest neighbours (row-standardised weights), the
// fitted variogram, the effective sample size n_e, and the variogram chart.
// An unusable sample (fewer than 10 points, all at one place, one yield
// throughout, a variogram that cannot be fitted) fills the field's boxes
// with "n/a" and names the reason in lblSpatialStatus(field); it never
// interrupts the run.
#include "forms/spatial/field_sample.h"
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::spatial {

inline constexpr int kMoranNeighbours = 8;
inline constexpr const char* kNotAvailable = "n/a";

// field: 0 = Field 1, 1 = Field 2. Hands on the effective sample size as
// txtEffN shows it (none when the boxes show "n/a").
stats_form::SpatialFieldResult SpatialField(stats_form::StatsForm& f, int field, const FieldSample& sample);

// The same for a field whose sample could not be formed.
stats_form::SpatialFieldResult SpatialFieldUnavailable(stats_form::StatsForm& f, int field,
                                                       const std::string& reason);

}  // namespace tarvel::spatial
