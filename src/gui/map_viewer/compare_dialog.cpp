/*
 * Builds a modal dialog from a CompareOffer, runs it, and turns the state of its widgets into a
 * CompareChoice. The rows of layer and column boxes sit in one vector local to the call, which the
 * connected handlers reach by reference while the dialog runs. A change of layer refills the
 * columns of its row, and A's column is carried to the other rows by name. The boxes hold
 * positions in the offer's lists; these become layer handles and field numbers after the dialog is
 * accepted.
 */
#include "gui/map_viewer/compare_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "forms/form_kit/dialogs.h"

namespace tarvel::gui::map_viewer {

namespace {

using tarvel::map_viewer::CompareChoice;
using tarvel::map_viewer::CompareOffer;

// One row of the dialog: a layer and its column.
struct LayerRow {
    // Filled in the order of offer.layers, so its current index is also the layer's index there.
    QComboBox* layer;
    // Disabled while the row has no layer or a grid; the choice then gets column -1.
    QComboBox* column;
};

// The numeric columns of the chosen layer; a grid layer has none. The
// column of the same name as `keep` stays chosen, else the layer's own
// first choice.
void fillColumns(const CompareOffer& offer, LayerRow& row, const QString& keep) {
    // clear() and addItem() change the current index; unblocked, row A's box would run followA on
    // a half-filled list.
    QSignalBlocker quiet(row.column);
    row.column->clear();
    const int i = row.layer->currentIndex();
    // A combo box gives -1 when nothing is chosen, as with an offer of no layers.
    if (i < 0 || i >= static_cast<int>(offer.layers.size()) ||
        offer.layers[static_cast<std::size_t>(i)].grid) {
        row.column->setEnabled(false);
        return;
    }
    const CompareOffer::Layer& layer = offer.layers[static_cast<std::size_t>(i)];
    row.column->setEnabled(true);
    for (const std::string& c : layer.columns) row.column->addItem(QString::fromStdString(c));
    // MatchFixedString ignores case, so "depth" also finds "Depth".
    const int same = keep.isEmpty() ? -1 : row.column->findText(keep, Qt::MatchFixedString);
    // A negative layer.column falls back to the first column.
    row.column->setCurrentIndex(same >= 0 ? same : std::max(0, layer.column));
}

// The layer of row r as first offered: the r-th added, else the first.
int firstLayerOfRow(const CompareOffer& offer, std::size_t r) {
    // With order {2, 0}, row A starts at layer 2, row B at layer 0, and a third row at layer 0
    // again.
    if (r < offer.order.size()) return offer.order[r];
    return offer.layers.empty() ? -1 : 0;
}

}  // namespace

std::optional<CompareChoice> runCompareDialog(QWidget* parent, const CompareOffer& offer) {
    QDialog dialog(parent);
    dialog.setObjectName("compareDialog");
    dialog.setWindowTitle(QString::fromUtf8(form_kit::kAppTitle) + " - Compare Layers");
    auto* layout = new QVBoxLayout(&dialog);
    auto* rowsBox = new QGridLayout;
    rowsBox->addWidget(new QLabel("Layer"), 0, 1);
    rowsBox->addWidget(new QLabel("Column"), 0, 2);
    layout->addLayout(rowsBox);
    std::vector<LayerRow> rows;
    // A's column is chosen for the other rows too, where their layer has one
    // of that name.
    auto followA = [&rows, &offer] {
        if (rows.empty()) return;
        const QString name = rows.front().column->currentText();
        // Only A's column box is connected to this function, so setting the others starts no
        // further round. A row without the name keeps its column.
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const int same = rows[r].column->findText(name, Qt::MatchFixedString);
            if (same >= 0) rows[r].column->setCurrentIndex(same);
        }
    };
    auto addRow = [&] {
        // Taken before the row is stored, so 0 is A. Its grid row is r + 1, below the headings.
        const int r = static_cast<int>(rows.size());
        LayerRow row{new QComboBox, new QComboBox};
        row.layer->setObjectName(QString("compareLayer%1").arg(r));
        row.column->setObjectName(QString("compareColumn%1").arg(r));
        for (const CompareOffer::Layer& l : offer.layers) row.layer->addItem(QString::fromStdString(l.name));
        row.layer->setCurrentIndex(firstLayerOfRow(offer, static_cast<std::size_t>(r)));
        rowsBox->addWidget(new QLabel(QString(QChar('A' + r))), r + 1, 0);
        rowsBox->addWidget(row.layer, r + 1, 1);
        rowsBox->addWidget(row.column, r + 1, 2);
        // Read before push_back: for A itself there is no name to keep, and fillColumns takes the
        // layer's own first choice.
        const QString keep = rows.empty() ? QString() : rows.front().column->currentText();
        rows.push_back(row);
        fillColumns(offer, rows.back(), keep);
        // The handler copies these two pointers; a reference to an element of rows would dangle
        // once push_back moves the vector's storage.
        QComboBox* layerBox = row.layer;
        QComboBox* columnBox = row.column;
        const bool isA = r == 0;
        // Connected after the first fill, so the row's starting layer runs no handler.
        QObject::connect(layerBox, &QComboBox::currentIndexChanged, &dialog,
                         [&offer, &rows, layerBox, columnBox, isA, followA] {
                             LayerRow changed{layerBox, columnBox};
                             const QString keep =
                                 isA ? columnBox->currentText() : rows.front().column->currentText();
                             fillColumns(offer, changed, keep);
                             // fillColumns blocks the box's signals, so the other rows must be
                             // told here.
                             if (isA) followA();
                         });
        if (isA) QObject::connect(columnBox, &QComboBox::currentIndexChanged, &dialog, followA);
    };
    addRow();
    addRow();
    auto* more = new QPushButton("Add a Layer (three or more: stability)");
    more->setObjectName("compareAddLayer");
    more->setEnabled(offer.layers.size() > 2);
    QObject::connect(more, &QPushButton::clicked, &dialog, [&] {
        addRow();
        // No more rows than layers, and 26 at most, as the row letters end at Z.
        more->setEnabled(rows.size() < offer.layers.size() && rows.size() < 26);
    });
    layout->addWidget(more);

    auto* form = new QFormLayout;
    auto* method = new QComboBox;
    method->setObjectName("compareMethod");
    for (const std::string& m : offer.methods) method->addItem(QString::fromStdString(m));
    method->setCurrentIndex(offer.method);
    auto* cell = new QLineEdit(QString::fromStdString(offer.cellSize));
    cell->setObjectName("compareCellSize");
    cell->setPlaceholderText("automatic");
    auto* radius = new QLineEdit(QString::fromStdString(offer.radius));
    radius->setObjectName("compareRadius");
    radius->setPlaceholderText("automatic");
    auto* cv = new QLineEdit(QString::fromStdString(offer.cvThreshold));
    cv->setObjectName("compareCvThreshold");
    auto* block = new QLineEdit(QString::fromStdString(offer.blockSize));
    block->setObjectName("compareBlockSize");
    block->setPlaceholderText("the cell");
    block->setToolTip(
        "Kriging: each cell's estimate is the mean over a square block of this side; 0: the point");
    auto* range = new QLineEdit(QString::fromStdString(offer.colourRange));
    range->setObjectName("compareColourRange");
    range->setPlaceholderText("98th percentile");
    range->setToolTip("How far the colours of B − A reach each way from 0, in the column's unit");
    form->addRow("Method", method);
    form->addRow("Cell Size (m)", cell);
    form->addRow("Search Radius (m)", radius);
    form->addRow("Block Size (m)", block);  // beside the other settings of the surfaces
    form->addRow("CV Threshold (%)", cv);
    form->addRow("Colour range ±", range);
    layout->addLayout(form);
    layout->addStretch(1);  // a larger dialog keeps its rows together at the top
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    CompareChoice choice;
    // Handles and columns grow together, so the same index in both means the same row; a row
    // without a layer is left out of both.
    for (const LayerRow& row : rows) {
        const int i = row.layer->currentIndex();
        if (i < 0 || i >= static_cast<int>(offer.layers.size())) continue;
        choice.handles.push_back(offer.layers[static_cast<std::size_t>(i)].handle);
        const CompareOffer::Layer& layer = offer.layers[static_cast<std::size_t>(i)];
        // The position in the box picks from layer.fields: with fields {3, 5}, the second column
        // gives 5.
        const int c = row.column->isEnabled() ? row.column->currentIndex() : -1;
        choice.columns.push_back(c >= 0 && c < static_cast<int>(layer.fields.size())
                                     ? layer.fields[static_cast<std::size_t>(c)]
                                     : -1);
    }
    choice.method = method->currentIndex();
    // The settings are handed on as typed, not parsed here; a box showing its placeholder gives an
    // empty string.
    choice.cellSize = cell->text().toStdString();
    choice.radius = radius->text().toStdString();
    choice.cvThreshold = cv->text().toStdString();
    choice.blockSize = block->text().toStdString();
    choice.colourRange = range->text().toStdString();
    return choice;
}

}  // namespace tarvel::gui::map_viewer
