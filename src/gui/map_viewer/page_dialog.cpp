/*
 * Asks for the page of an exported map in a dialog filled from the offered choice, and reads the
 * controls back only after OK. Both boxes carry enum values as item data, so choices are set and
 * read through that data and not through row positions or labels. The dialog lives on the stack
 * and owns its controls through the layout, so they go when the function returns.
 */
#include "gui/map_viewer/page_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace tarvel::gui::map_viewer {

namespace mv = tarvel::map_viewer;

std::optional<mv::PageChoice> runPageDialog(QWidget* parent, const mv::PageChoice& offered) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pageDialog"));
    dialog.setWindowTitle(QStringLiteral("Export Map"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox;
    paper->setObjectName(QStringLiteral("cmbPaper"));
    for (mv::Paper p : {mv::Paper::Window, mv::Paper::A4, mv::Paper::A3, mv::Paper::Letter})
        paper->addItem(p == mv::Paper::Window ? QStringLiteral("As the window")
                                              : QString::fromStdString(mv::paperName(p)),
                       static_cast<int>(p));
    // The offered paper must be one of the four listed: for another, findData gives -1 and nothing
    // is selected.
    paper->setCurrentIndex(paper->findData(static_cast<int>(offered.paper)));
    auto* side = new QComboBox;
    side->setObjectName(QStringLiteral("cmbOrientation"));
    side->addItem(QStringLiteral("As the map is wider or taller"), static_cast<int>(mv::Orientation::Auto));
    side->addItem(QStringLiteral("Portrait"), static_cast<int>(mv::Orientation::Portrait));
    side->addItem(QStringLiteral("Landscape"), static_cast<int>(mv::Orientation::Landscape));
    side->setCurrentIndex(side->findData(static_cast<int>(offered.orientation)));
    auto* margins = new QDoubleSpinBox;
    margins->setObjectName(QStringLiteral("txtMargins"));
    // Range and decimals come before the value, since setValue clamps and rounds to them: an
    // offered 120 starts as 100.
    margins->setRange(0, 100);
    margins->setDecimals(0);
    margins->setSuffix(QStringLiteral(" mm"));
    margins->setValue(offered.marginsMm);
    // Side and margins are a sheet's; the window's page keeps its own.
    const auto sheetOnly = [paper, side, margins] {
        const bool sheet = paper->currentData().toInt() != static_cast<int>(mv::Paper::Window);
        side->setEnabled(sheet);
        margins->setEnabled(sheet);
    };
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dialog, sheetOnly);
    // The signal was connected after the offered paper was selected, so the first state needs this
    // direct call.
    sheetOnly();
    form->addRow(QStringLiteral("Page:"), paper);
    form->addRow(QStringLiteral("Orientation:"), side);
    form->addRow(QStringLiteral("Margins:"), margins);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    mv::PageChoice chosen;
    chosen.paper = static_cast<mv::Paper>(paper->currentData().toInt());
    // Disabled controls still give their values, so with the window's page the orientation and
    // margins come back as they stood.
    chosen.orientation = static_cast<mv::Orientation>(side->currentData().toInt());
    chosen.marginsMm = margins->value();
    return chosen;
}

}  // namespace tarvel::gui::map_viewer
