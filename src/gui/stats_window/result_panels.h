#pragma once
// Pieces shared by the result tabs: the capture panels PicMap(i), their
// "Save Bitmap" rows, frames of labelled result boxes.
#include <initializer_list>
#include <utility>

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>

#include "gui/kit/form_binder.h"
#include "gui/stats_window/window_parts.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::gui::stats_window {

// A panel PicMap(i) that a "Save Bitmap" button saves.
QFrame* capturePanel(int i, std::array<QWidget*, stats_form::kResultPanelCount>& panels);

// A tab page: the panel(s) above, a row with their "Save Bitmap" buttons below.
QWidget* pageWithSaveButtons(QWidget* content, FormBinder& b, stats_form::StatsForm& f,
                             const WindowActions& actions, std::initializer_list<int> indices);

QPushButton* saveButton(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions, int i);

// A group box whose boxes stand in one row under their captions.
struct Column {
    QString caption;
    std::initializer_list<std::pair<form_kit::TextBox*, const char*>> boxes;  // box, window name
};
QGroupBox* captionedRowFrame(FormBinder& b, const QString& title, std::initializer_list<Column> columns);

// A result box as the results show it: the text from its start.
QLineEdit* resultBox(FormBinder& b, form_kit::TextBox& t, const QString& name);

}  // namespace tarvel::gui::stats_window
