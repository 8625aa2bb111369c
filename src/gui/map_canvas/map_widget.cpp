#include "gui/map_canvas/map_widget.h"

#include <QPainter>

#include "gui/map_canvas/map_render.h"

namespace tarvel::gui::map_canvas {

MapWidget::MapWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void MapWidget::setModel(const map::MapModel* model) {
    model_ = model;
    update();
}

namespace {
// The image is painted in device pixels, so a scaled screen shows it sharp.
QSize deviceSize(const QWidget& w) {
    return (QSizeF(w.size()) * w.devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}
}  // namespace

bool MapWidget::stale() const {
    const QSize want = deviceSize(*this);
    return cache_.isNull() || cache_.size() != want || paintedModel_ != model_ ||
           (model_ && paintedRevision_ != model_->revision());
}

void MapWidget::refresh() {
    if (stale()) update();
}

const QImage& MapWidget::mapImage() {
    if (stale()) {
        const QSize want = deviceSize(*this);
        if (model_) {
            cache_ = renderMap(*model_, fullExtentsViewport(*model_, want), Qt::white);
            paintedRevision_ = model_->revision();
        } else {
            cache_ = QImage(want, QImage::Format_RGB32);
            cache_.fill(Qt::white);
        }
        cache_.setDevicePixelRatio(devicePixelRatioF());
        paintedModel_ = model_;
    }
    return cache_;
}

void MapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, mapImage());
}

}  // namespace tarvel::gui::map_canvas
