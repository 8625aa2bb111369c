#pragma once
// A field's sample of scaled yields for the order statistics.
#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_summaries {

// The yields (scale x cell of yieldColumn) of the shapes of the field's
// records that lie within the constraint range (only when
// rangeColumn >= 0) and within [low, high], all bounds inclusive, stored as
// singles at positions 1..m of state.workValues; returns m.
long collectYieldSample(stats_form::StatsForm& f, const map::Shapefile& records, int field, double scale,
                        int yieldColumn, int rangeColumn, double low, double high);

}  // namespace tarvel::field_summaries
