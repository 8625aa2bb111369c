#pragma once
// The guard of the analysis buttons: the form kit's action guard, with a
// failure inside the statistics library shown as such.
#include <functional>

#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

void runStatisticsAction(stats_form::StatsForm& f, const std::function<void()>& action);

}  // namespace tarvel::analysis
