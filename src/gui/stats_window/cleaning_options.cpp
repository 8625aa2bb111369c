#include "gui/stats_window/cleaning_options.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvel::gui::stats_window {

namespace {

QLabel* head(const char* text) {
    QLabel* l = caption(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

}  // namespace

QWidget* cleaningOptions(FormBinder& b, stats_form::StatsForm& f) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    tightLayout(layout, 4, 2);
    layout->addWidget(b.checkBox(f.chkClean, "chkClean"));
    layout->addWidget(b.checkBox(f.chkAllRecords, "chkAllRecords"));

    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    tightLayout(grid, 2, 1);
    int row = 0;
    grid->addWidget(head("Filter (tick to use)"), row, 0);
    grid->addWidget(head("Setting"), row, 1, 1, 2);
    ++row;
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k, ++row) {
        grid->addWidget(b.checkBox(f.chkCleanFilter[k], indexed("chkCleanFilter", k)), row, 0);
        grid->addWidget(b.label(f.lblCleanSetting[k], indexed("lblCleanSetting", k)), row, 1);
        QLineEdit* value = b.textBox(f.txtCleanSetting[k], indexed("txtCleanSetting", k));
        value->setFixedWidth(52);
        grid->addWidget(value, row, 2);
    }
    grid->addWidget(b.label(f.lblCleanMore, "lblCleanMore"), row, 0);
    grid->addWidget(b.textBox(f.txtCleanMore, "txtCleanMore"), row, 1, 1, 2);
    ++row;

    // The columns of each field, side by side as the constraint columns
    // stand, in a grid of their own so that the lists take the width.
    auto* columns = new QGridLayout;
    tightLayout(columns, 0, 2);
    columns->addWidget(head("Column"), 0, 0);
    columns->addWidget(b.label(f.lblCleanField1, "lblCleanField1"), 0, 1);
    columns->addWidget(b.label(f.lblCleanField2, "lblCleanField2"), 0, 2);
    for (int k = 0; k < stats_form::kCleanColumnCount; ++k) {
        columns->addWidget(b.label(f.lblCleanColumn[k], indexed("lblCleanColumn", k)), 1 + k, 0);
        for (int field = 0; field < 2; ++field) {
            QComboBox* list = b.comboBox(f.cmbCleanColumnOf(field)[k],
                                         indexed(field == 0 ? "cmbCleanColumn" : "cmbCleanColumn2", k));
            // A long entry shows from its start, its column number first,
            // and whole in the list's tip.
            b.addShow([list] {
                if (!list->lineEdit()->hasFocus()) list->lineEdit()->setCursorPosition(0);
                list->setToolTip(list->currentText());
            });
            columns->addWidget(list, 1 + k, 1 + field);
        }
    }
    columns->setColumnStretch(1, 1);
    columns->setColumnStretch(2, 1);
    grid->addLayout(columns, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Where the tab is higher than its rows (a maximised window), the room
    // left goes under them.
    grid->setRowStretch(row + 1, 1);

    // The tab scrolls down rather than asking the strip for more room than
    // the other tabs take, so the strip keeps its place on every tab.
    QScrollArea* scroll = downScrolling(inner);
    scroll->setMinimumHeight(20);
    layout->addWidget(scroll, 1);
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return page;
}

}  // namespace tarvel::gui::stats_window
