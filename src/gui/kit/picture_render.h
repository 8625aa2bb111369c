#pragma once
// Replaying a picture box's drawing list into an image. The box's user frame
// spans the whole image: x runs from frame.left at the left edge to
// frame.right at the right edge, y from frame.top at the top edge to
// frame.bottom at the bottom edge. Everything is written pixel by pixel
// (points, lines, filled and outlined boxes, in the list's order), so a
// scatter plot of a million points replays in milliseconds.
#include <QImage>
#include <QPointF>
#include <QSize>

#include "forms/form_kit/picture_box.h"

namespace tarvel::gui::kit {

// User coordinates to pixel coordinates of an image of `size`. Invalid when
// the frame has no width or height (nothing is drawn then).
class FrameMapping {
public:
    FrameMapping(const form_kit::UserFrame& frame, QSize size);
    bool valid() const { return valid_; }
    QPointF toPixel(double x, double y) const;

private:
    form_kit::UserFrame frame_;
    double sx_ = 0, sy_ = 0;
    bool valid_ = false;
};

// The box's background filled, then its drawing list. `pointSize` is the
// side of a single point in pixels (the drawing width).
QImage renderPictureBox(const form_kit::PictureBox& box, QSize size, int pointSize = 1);

}  // namespace tarvel::gui::kit
