#pragma once
// SSTab2's "Spatial" page: per field Moran's I, the fitted variogram with its
// chart and the effective sample size, then the tests corrected for spatial
// autocorrelation; all in PicMap(7) with its "Save Bitmap".
#include <array>

#include <QWidget>

#include "gui/stats_window/window_parts.h"

namespace tarvel::gui::stats_window {

QWidget* spatialPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                     std::array<QWidget*, stats_form::kResultPanelCount>& panels);

}  // namespace tarvel::gui::stats_window
