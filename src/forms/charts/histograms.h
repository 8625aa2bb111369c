#pragma once
// The 30-bin histogram of one field over the range common to both fields,
// with the mean (black) and median (blue) markers; leaves the bin counts in
// the analysis state for the histogram test.
#include <cstdint>

#include "map/shapefile.h"
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::charts {

// k = 0 Field 1 (picHist[0]), 1 Field 2; records: the field's records as the
// run reads them. ScalefactorY: the field's Y scale. The range and the markers
// come from both fields' shown results.
void Histograms(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k, double ScalefactorY,
                const stats_form::BothFields& results);

}  // namespace tarvel::charts
