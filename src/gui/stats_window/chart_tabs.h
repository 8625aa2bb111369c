#pragma once
#include <array>

#include <QWidget>

#include "gui/stats_window/window_parts.h"

namespace tarvel::gui::stats_window {

// SSTab1: "Histograms" (PicMap(2)), "Plots" (PicMap(4)), "Analysis" (PicMap(6)).
QWidget* buildChartStrip(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                         std::array<QWidget*, stats_form::kResultPanelCount>& panels);

// SSTab2: "Means", "Medians", "Field 1 Map" (PicMap(0)), "Field 2 Map"
// (PicMap(1)), "Analysis" (PicMap(5), PicMap(3)).
QWidget* buildTableStrip(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                         std::array<QWidget*, stats_form::kResultPanelCount>& panels);

}  // namespace tarvel::gui::stats_window
