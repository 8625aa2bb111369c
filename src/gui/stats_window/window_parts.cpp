/*
 * Layout helpers shared by the column and tab builders; each makes or adjusts a single Qt object
 * or string and keeps no state.
 */
#include "gui/stats_window/window_parts.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace tarvel::gui::stats_window {

QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

void tightLayout(QLayout* layout, int margin, int spacing) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
}

QScrollArea* downScrolling(QWidget* content) {
    auto* scroll = new QScrollArea;
    // The content follows the viewport's width; with the horizontal bar off, content whose minimum
    // is wider gets cut at the edge.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace tarvel::gui::stats_window
