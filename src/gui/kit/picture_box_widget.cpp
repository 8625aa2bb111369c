/*
 * Shows a form's picture box in a sunken frame, rendering it at the device size the base class
 * asks for.
 */
#include "gui/kit/picture_box_widget.h"

#include <cmath>

#include "gui/kit/picture_render.h"

namespace tarvel::gui::kit {

PictureBoxWidget::PictureBoxWidget(const form_kit::PictureBox& box, QWidget* parent)
    : CachedImageWidget(parent), box_(box) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(40, 30);
}

QImage PictureBoxWidget::paintContent(QSize deviceSize) const {
    // Whole pixels, at least 1: a screen scale of 1.25 gives 1, and 1.5 gives 2.
    const int pointSize = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    return renderPictureBox(box_, deviceSize, pointSize);
}

}  // namespace tarvel::gui::kit
