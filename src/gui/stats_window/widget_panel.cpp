#include "gui/stats_window/widget_panel.h"

#include <QPixmap>

namespace tarvel::gui::stats_window {

QSizeF WidgetPanel::innerSize() const {
    if (!panel_) return {};
    // Inside the panel's frame; the pixels are then copied from the panel's
    // own origin, as a window device context would give them.
    return QSizeF(panel_->contentsRect().size()) * panel_->devicePixelRatioF();
}

QImage WidgetPanel::copyPixels(int w, int h) const {
    if (!panel_ || w <= 0 || h <= 0) return {};
    // The panel paints itself and its children into a pixmap of its own
    // size: what it shows, even while another tab is in front.
    const QPixmap pixels = panel_->grab(QRect(QPoint(0, 0), panel_->size()));
    if (pixels.isNull()) return {};
    QImage image = pixels.toImage();
    image.setDevicePixelRatio(1);
    return image.copy(0, 0, w, h);
}

}  // namespace tarvel::gui::stats_window
