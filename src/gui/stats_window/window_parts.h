#pragma once
// The statistics window is built in two columns: the settings on the left
// (field panels, options, thresholds and colours, the main buttons) and the
// result tab strips on the right. Each builder makes its widgets through the
// binder and wires each control's event to its procedure.
#include <array>
#include <functional>

#include <QScrollArea>
#include <QWidget>

#include "gui/kit/form_binder.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::gui::stats_window {

// The window is made of the kit's bound widgets.
using kit::Busy;
using kit::FormBinder;

// What the window itself supplies to the builders.
struct WindowActions {
    std::function<void()> quit;           // "Quit"
    std::function<void(int)> saveBitmap;  // "Save Bitmap" of panel i
    std::function<void()> mapView;        // "Enter Mapview"
    std::function<void()> saveReport;     // "Save Report"
};

QWidget* buildSettingsColumn(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions);

// The result strips SSTab1 (top) and SSTab2 (bottom); fills `panels` with the
// panels PicMap(0) .. PicMap(7).
QWidget* buildResultColumn(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                           std::array<QWidget*, stats_form::kResultPanelCount>& panels);

// Shared pieces of the layouts.
QString indexed(const char* name, int i);                         // "txtNum(2)"
QLabel* caption(const QString& text, QWidget* parent = nullptr);  // a fixed caption
void tightLayout(class QLayout* layout, int margin = 3, int spacing = 2);
// `content` in a frameless scroll area laid out to its width, scrolling only
// down: a page or tab that never asks the window for more room than the others.
QScrollArea* downScrolling(QWidget* content);

}  // namespace tarvel::gui::stats_window
