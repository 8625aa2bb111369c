#pragma once
// The follow-ups of a run: "-->>" recomputes one frame's exceedance value for
// a typed probability; "<<->>" sets new thresholds from both fields' yield
// distributions and runs the analysis again.
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

// A field's yield sample (scaled, within the constraint range and the band
// [low, high]) at positions 1..m of state.workValues; returns m.
long fieldSample(stats_form::StatsForm& f, int field, double low, double high);

}  // namespace tarvel::analysis
