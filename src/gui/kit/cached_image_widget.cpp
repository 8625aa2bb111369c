/*
 * Renders lazily: refresh() and contentReplaced() only schedule a repaint, and image() paints the
 * content anew when stale() finds the cache outdated.
 */
#include "gui/kit/cached_image_widget.h"

#include <QPainter>

namespace tarvel::gui::kit {

CachedImageWidget::CachedImageWidget(QWidget* parent) : QFrame(parent) {}

QSize CachedImageWidget::deviceInnerSize() const {
    // At least 1 by 1, because an image of empty size is null and would count as stale on every
    // call.
    return (QSizeF(contentsRect().size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool CachedImageWidget::stale() const {
    return cache_.isNull() || cache_.size() != deviceInnerSize() || paintedRevision_ != contentRevision();
}

void CachedImageWidget::contentReplaced() {
    paintedRevision_.reset();
    update();
}

void CachedImageWidget::refresh() {
    if (stale()) update();
}

const QImage& CachedImageWidget::image() {
    if (stale()) {
        cache_ = paintContent(deviceInnerSize());
        cache_.setDevicePixelRatio(devicePixelRatioF());
        paintedRevision_ = contentRevision();
    }
    return cache_;
}

void CachedImageWidget::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QFrame opens its own on the same widget.
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), image());
    }
    QFrame::paintEvent(event);  // the frame, if the widget has one
}

}  // namespace tarvel::gui::kit
