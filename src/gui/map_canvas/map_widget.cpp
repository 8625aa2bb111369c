/*
 * Paints the set model's full extents on white at the requested size, or a plain white image while
 * no model is set.
 */
#include "gui/map_canvas/map_widget.h"

#include "gui/map_canvas/map_render.h"

namespace tarvel::gui::map_canvas {

MapWidget::MapWidget(QWidget* parent) : CachedImageWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void MapWidget::setModel(const map::MapModel* model) {
    model_ = model;
    // Another model may carry the same revision number, so the swap has to be reported by itself.
    contentReplaced();
}

QImage MapWidget::paintContent(QSize deviceSize) const {
    if (model_) return renderMap(*model_, fullExtentsViewport(*model_, deviceSize), Qt::white);
    QImage blank(deviceSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

}  // namespace tarvel::gui::map_canvas
