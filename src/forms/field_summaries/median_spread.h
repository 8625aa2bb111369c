#pragma once
// A field's spread about its median with outliers left out: shapes whose
// squared deviation from the median is large against a robust scale are
// marked, and the mean, standard deviation and count of the rest are kept for
// the test of the medians.
#include <cstdint>
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::field_summaries {

// ik: kMediansField1 or kMediansField2. aa, m, sres and itype take no part
// (the run passes them as it has always called it).
void Median(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
            std::int16_t itype, stats_form::BoxIndex ik);

}  // namespace tarvel::field_summaries
