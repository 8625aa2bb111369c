#pragma once
// Runs one user action; a failure ends it with a message box naming what is
// wrong, and what was written before the failure stays.
#include <functional>

#include "stats_window/form/stats_form.h"

namespace tarvel::analysis {

void runAction(form::StatsForm& f, const std::function<void()>& action);

}  // namespace tarvel::analysis
