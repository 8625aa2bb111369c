#include "gui/kit/picture_box_widget.h"

#include <cmath>

#include <QPainter>

#include "gui/kit/picture_render.h"

namespace tarvel::gui::kit {

PictureBoxWidget::PictureBoxWidget(const form_kit::PictureBox& box, QWidget* parent)
    : QFrame(parent), box_(box) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(40, 30);
}

QSize PictureBoxWidget::deviceInnerSize() const {
    return (QSizeF(contentsRect().size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool PictureBoxWidget::stale() const {
    return cache_.isNull() || cache_.size() != deviceInnerSize() ||
           paintedRevision_ != box_.revision();
}

void PictureBoxWidget::refresh() {
    if (stale()) update();
}

const QImage& PictureBoxWidget::drawing() {
    if (stale()) {
        const int pointSize = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
        cache_ = renderPictureBox(box_, deviceInnerSize(), pointSize);
        cache_.setDevicePixelRatio(devicePixelRatioF());
        paintedRevision_ = box_.revision();
    }
    return cache_;
}

void PictureBoxWidget::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), drawing());
    }
    QFrame::paintEvent(event);  // the sunken border
}

}  // namespace tarvel::gui::kit
