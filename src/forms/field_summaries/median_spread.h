#pragma once
// A field's spread about its median with outliers left out: shapes whose
// squared deviation from the median is large against a robust scale are
// marked, and the mean, standard deviation and count of the rest are handed
// on to the test of the medians.
#include "map/shapefile.h"
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_summaries {

// ik: kMediansField1 or kMediansField2; records: the field's records as the
// run reads them; median: the field's median as its box shows it. Leaves
// the figures of the points kept in the analysis state as well.
stats_form::MedianSpread Median(stats_form::StatsForm& f, const map::Shapefile& records,
                                stats_form::BoxIndex ik, const stats_form::ShownNumber& median);

}  // namespace tarvel::field_summaries
