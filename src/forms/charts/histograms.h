#pragma once
// The 30-bin histogram of one field over the range common to both fields,
// with the mean (black) and median (blue) markers; leaves the bin counts in
// the analysis state for the histogram test.
#include <cstdint>
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::charts {

// k = 0 Field 1 (picHist[0]), 1 Field 2. ScalefactorY: the field's Y scale.
void Histograms(stats_form::StatsForm& f, const std::string& Sname, std::int16_t k, double ScalefactorY);

}  // namespace tarvel::charts
