#pragma once
// SSTab2's "Cleaning" page: per field what the cleaning read, kept and
// removed, each filter's count and limits beside its colour, the flow
// delay, the yield figures before and after, and the map of the records
// with the removed ones coloured by reason; all in PicMap(8) with its
// "Save Bitmap".
#include <array>

#include <QWidget>

#include "gui/stats_window/window_parts.h"

namespace tarvel::gui::stats_window {

QWidget* cleaningPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                      std::array<QWidget*, stats_form::kResultPanelCount>& panels);

}  // namespace tarvel::gui::stats_window
