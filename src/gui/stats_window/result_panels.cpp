/*
 * Builds the pieces that the result pages share. A page makes its panel with capturePanel, which
 * also enters it in the caller's array, fills it, and passes it, or a scroll area around it, to
 * pageWithSaveButtons with the same index. That index is what a click hands to the save action, so
 * it must match the panel's slot.
 */
#include "gui/stats_window/result_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvel::gui::stats_window {

QFrame* capturePanel(int i, std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    auto* panel = new QFrame;
    panel->setObjectName(indexed("PicMap", i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    // at() throws std::out_of_range for an index outside the array instead of writing past its
    // end.
    panels.at(i) = panel;
    return panel;
}

QPushButton* saveButton(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions, int i) {
    // The handler holds its own copy of the callback, so it does not need actions to outlive this
    // call; with an empty callback a click does nothing.
    return b.button(f.cmdSaveMap[i], indexed("cmdSaveMap", i), [save = actions.saveBitmap, i] {
        if (save) save(i);
    });
}

QWidget* pageWithSaveButtons(QWidget* content, FormBinder& b, stats_form::StatsForm& f,
                             const WindowActions& actions, std::initializer_list<int> indices) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    tightLayout(layout, 3, 2);
    layout->addWidget(content, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i : indices) row->addWidget(saveButton(b, f, actions, i));
    layout->addLayout(row);
    return page;
}

QLineEdit* resultBox(FormBinder& b, form_kit::TextBox& t, const QString& name) {
    QLineEdit* w = b.textBox(t, name);
    w->setMinimumWidth(30);
    return w;
}

QGroupBox* captionedRowFrame(FormBinder& b, const QString& title, std::initializer_list<Column> columns) {
    auto* frame = new QGroupBox(title);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 4, 2);
    int col = 0;
    // Each column's caption spans its own boxes: columns with 1 and 2 boxes put captions at grid
    // columns 0 and 1, the second spanning 1 and 2.
    for (const Column& c : columns) {
        const int span = static_cast<int>(c.boxes.size());
        QLabel* label = caption(c.caption);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, 0, col, 1, span);
        for (const auto& [box, name] : c.boxes) {
            grid->addWidget(resultBox(b, *box, QString::fromLatin1(name)), 1, col);
            grid->setColumnStretch(col, 1);
            ++col;
        }
    }
    return frame;
}

}  // namespace tarvel::gui::stats_window
