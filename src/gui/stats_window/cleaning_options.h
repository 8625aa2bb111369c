#pragma once
// SSTab3's "Cleaning" tab: "Clean Yield Data", each filter's tick with its
// main setting, the other settings, and the columns of each field.
#include <QWidget>

#include "gui/stats_window/window_parts.h"

namespace tarvel::gui::stats_window {

QWidget* cleaningOptions(FormBinder& b, stats_form::StatsForm& f);

}  // namespace tarvel::gui::stats_window
