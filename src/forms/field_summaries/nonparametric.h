#pragma once
// A field's distribution-free summary: median, inter-quartile range and
// ratio, and the values exceeded by 95 % and by 5 % of its points.
#include <cstdint>
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::field_summaries {

// Shown in the I.Q. Ratio box when the lower quartile is 0.
inline constexpr const char* kUndefinedRatio = "n/a";

// ik: 2 for Field 1, 3 for Field 2.
void NonParametric(stats_form::StatsForm& f, const std::string& Sname, stats_form::BoxIndex ik);

}  // namespace tarvel::field_summaries
