#pragma once
// Capturing a panel: a copy of the pixels it shows on screen, at its size.
#include <memory>

#include <QImage>
#include <QSizeF>

#include "gui/picture_export/picture.h"

namespace tarvel::gui::picture_export {

// A panel of the window whose pixels can be copied. The window implements it
// for its widgets; tests drive the capture through it.
class CapturePanel {
public:
    virtual ~CapturePanel() = default;
    // Inner size of the panel in device pixels (may be fractional on a scaled screen).
    virtual QSizeF innerSize() const = 0;
    // The w x h pixels of the panel from its origin, as shown; a null image
    // when they cannot be had.
    virtual QImage copyPixels(int w, int h) const = 0;
};

// The panel's inner size rounded to whole pixels, half to even.
int roundHalfEven(double v);

// A picture holding a copy of the panel's pixels, w x h; nullptr when the
// panel has no area or its pixels cannot be copied.
std::unique_ptr<Picture> exportBmp(const CapturePanel& PBox);

}  // namespace tarvel::gui::picture_export
