#include "gui/picture_export/export_bmp.h"

#include <cmath>

namespace tarvel::gui::picture_export {

int roundHalfEven(double v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    if (v > 1e6) return 1000000;                 // no panel is that large; keeps the cast defined
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode is to nearest even
}

std::unique_ptr<Picture> exportBmp(const CapturePanel& PBox) {
    const QSizeF inner = PBox.innerSize();
    const int w = roundHalfEven(inner.width());
    const int h = roundHalfEven(inner.height());
    if (w <= 0 || h <= 0) return nullptr;

    QImage pixels = PBox.copyPixels(w, h);
    if (pixels.isNull()) return nullptr;
    // A device bitmap of exactly w x h without alpha: take the panel's corner
    // if the copy came larger, pad with black if it came smaller.
    QImage bitmap(w, h, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    const QImage opaque = pixels.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(h, opaque.height()); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        std::copy(src, src + std::min(w, opaque.width()), dst);
    }
    return CreateBitmapPicture(std::move(bitmap));
}

}  // namespace tarvel::gui::picture_export
