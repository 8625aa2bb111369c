#pragma once
// The analysis buttons of the statistics window.
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

// "Calculate Statistics": the whole run over both fields.
void cmdExecute_Click(stats_form::StatsForm& f);
// "-->>" of result frame i (0, 1 Gaussian; 2, 3 empirical).
void cmdReCalc_Click(stats_form::StatsForm& f, int i);
// "<<->>": new thresholds from both fields, then the whole run again.
void cmdResetThresholds_Click(stats_form::StatsForm& f);

}  // namespace tarvel::analysis
