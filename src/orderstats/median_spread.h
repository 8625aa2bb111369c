#pragma once
// A field's spread about its median with outliers left out: shapes whose
// squared deviation from the median is large against a robust scale are
// marked, and the mean, standard deviation and count of the rest are kept for
// the test of the medians.
#include <cstdint>
#include <string>

#include "stats_form/stats_form.h"

namespace tarvel::orderstats {

// ik: 2 for Field 1, 3 for Field 2. aa, m, sres and itype take no part.
void Median(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
            std::int16_t itype, std::int16_t ik);

}  // namespace tarvel::orderstats
