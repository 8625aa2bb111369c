/*
 * Records drawing calls in order and raises a revision number with every change. A Points command
 * stands for a whole run of points and names it by index, so the two lists must stay in step.
 */
#include "forms/form_kit/picture_box.h"

namespace tarvel::form_kit {

void PictureBox::Cls() {
    commands_.clear();
    pointRuns_.clear();
    // The count goes on instead of restarting, so a cleared box differs from the state before it.
    ++revision_;
}

void PictureBox::Scale(double left, double top, double right, double bottom) {
    frame_ = {left, top, right, bottom};
    ++revision_;
}

void PictureBox::PSet(double x, double y, Rgb c) {
    // Only the latest command may be extended, which keeps the drawing order: two red points, a
    // line and a red point make three commands and two runs.
    if (commands_.empty() || commands_.back().kind != DrawKind::Points ||
        pointRuns_[commands_.back().pointRun].color != c) {
        pointRuns_.push_back(PointRun{c, {}});
        DrawCommand cmd;
        cmd.kind = DrawKind::Points;
        cmd.color = c;
        cmd.pointRun = pointRuns_.size() - 1;
        commands_.push_back(cmd);
    }
    auto& xy = pointRuns_.back().xy;
    xy.push_back(static_cast<float>(x));
    xy.push_back(static_cast<float>(y));
    ++revision_;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, Rgb c) {
    commands_.push_back(DrawCommand{DrawKind::Line, c, x1, y1, x2, y2, 0});
    ++revision_;
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Rgb c, bool filled) {
    commands_.push_back(
        DrawCommand{filled ? DrawKind::FilledBox : DrawKind::OutlineBox, c, x1, y1, x2, y2, 0});
    ++revision_;
}

}  // namespace tarvel::form_kit
