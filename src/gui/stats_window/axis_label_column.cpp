/*
 * Keeps two labels level with the edges of a drawing in another widget by turning the drawing's
 * position into the column's top and bottom margins. An event filter on the drawing and the
 * column's own move and resize events all lead to follow().
 */
#include "gui/stats_window/axis_label_column.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tarvel::gui::stats_window {

AxisLabelColumn::AxisLabelColumn(QWidget* high, QWidget* low, QWidget* drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The plot decides the row's height, never the labels' margins.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    column->addWidget(high);
    column->addStretch(1);
    column->addWidget(low);
    drawing->installEventFilter(this);
}

bool AxisLabelColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == drawing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) follow();
    return QWidget::eventFilter(watched, event);
}

void AxisLabelColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    follow();
}

void AxisLabelColumn::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    follow();
}

void AxisLabelColumn::follow() {
    if (!drawing_ || !window()) return;
    // Both positions are taken in window coordinates. In a column 200 high, a drawing 150 high
    // that starts 20 lower gives margins of 20 and 30.
    const int top = drawing_->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
    const int bottom = height() - (top + drawing_->height());
    const QMargins want(0, std::max(0, top), 0, std::max(0, bottom));
    // Set only on a change, which spares a needless new layout.
    if (layout()->contentsMargins() != want) layout()->setContentsMargins(want);
}

}  // namespace tarvel::gui::stats_window
