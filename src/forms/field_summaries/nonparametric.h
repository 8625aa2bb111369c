#pragma once
// A field's distribution-free summary: median, inter-quartile range and
// ratio, and the values exceeded by 95 % and by 5 % of its points.
#include "map/shapefile.h"
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_summaries {

// Shown in the I.Q. Ratio box when the lower quartile is 0.
inline constexpr const char* kUndefinedRatio = "n/a";

// ik: 2 for Field 1, 3 for Field 2; records: the field's records as the run
// reads them. Writes the "Medians" boxes and hands on what they show.
stats_form::FieldMedians NonParametric(stats_form::StatsForm& f, const map::Shapefile& records,
                                       stats_form::BoxIndex ik);

}  // namespace tarvel::field_summaries
