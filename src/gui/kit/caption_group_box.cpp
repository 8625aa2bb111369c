/*
 * Keeps the full caption apart from the title on screen, and fits the title again whenever the
 * caption or the box's size changes.
 */
#include "gui/kit/caption_group_box.h"

#include <QFontMetrics>
#include <QLayout>
#include <QResizeEvent>

namespace tarvel::gui::kit {

CaptionGroupBox::CaptionGroupBox(QWidget* parent) : QGroupBox(parent) {}

void CaptionGroupBox::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    fitCaption();
}

QSize CaptionGroupBox::minimumSizeHint() const {
    // The caption is elided, so only the contents decide the minimum width.
    QSize hint = QGroupBox::minimumSizeHint();
    if (layout()) hint.setWidth(layout()->minimumSize().width());
    return hint;
}

void CaptionGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    fitCaption();
}

void CaptionGroupBox::fitCaption() {
    // A box 200 wide leaves 176 for the caption; below a width of 44 the room stays at 20.
    const int room = std::max(20, width() - 24);
    const QString shown = fontMetrics().horizontalAdvance(caption_) <= room
                              ? caption_
                              : fontMetrics().elidedText(caption_, Qt::ElideLeft, room);
    if (title() != shown) setTitle(shown);
    // An empty tooltip removes the old one once the whole caption fits again.
    setToolTip(shown == caption_ ? QString() : caption_);
}

}  // namespace tarvel::gui::kit
