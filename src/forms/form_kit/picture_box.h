#pragma once
// A picture box with persistent drawing: a user coordinate frame and the list
// of what was drawn in it, in order. The view replays the list in the frame.
#include <cstddef>
#include <vector>

#include "common/color.h"

namespace tarvel::form_kit {

enum class DrawKind { Points, Line, FilledBox, OutlineBox };

struct DrawCommand {
    DrawKind kind = DrawKind::Line;
    Rgb color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line and boxes
    std::size_t pointRun = 0;               // Points: index into pointRuns()
};

// Consecutive single points of one colour, as x, y pairs.
struct PointRun {
    Rgb color = 0;
    std::vector<float> xy;
};

// User coordinates of the box's left, top, right and bottom edges; with
// top > bottom y grows upwards.
struct UserFrame {
    double left = 0, top = 0, right = 1, bottom = 1;
};

class PictureBox {
public:
    Rgb backColor = rgb(255, 255, 255);
    bool visible = true;

    void Cls();  // drawing cleared, frame kept
    void Scale(double left, double top, double right, double bottom);
    void PSet(double x, double y, Rgb c);
    void Line(double x1, double y1, double x2, double y2, Rgb c);
    void Box(double x1, double y1, double x2, double y2, Rgb c, bool filled);

    const UserFrame& frame() const { return frame_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<PointRun>& pointRuns() const { return pointRuns_; }
    unsigned revision() const { return revision_; }

private:
    UserFrame frame_;
    std::vector<DrawCommand> commands_;
    std::vector<PointRun> pointRuns_;
    unsigned revision_ = 0;
};

}  // namespace tarvel::form_kit
