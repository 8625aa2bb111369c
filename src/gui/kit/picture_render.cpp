/*
 * Replays a picture box's command list into the pixels of an RGB32 image. The renderer fills the
 * background, builds a mapping from the user frame and the image size, and passes each command in
 * list order to the matching draw helper, so later commands cover earlier ones. The helpers turn
 * user coordinates into fractional pixels, bring those into integer range and write through one
 * canvas that drops whatever lies outside the image. Lines are clipped first as well, because the
 * line walk visits every pixel between its ends.
 */
#include "gui/kit/picture_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/kit/qt_color.h"

namespace tarvel::gui::kit {

namespace {

// Writes into an RGB32 image, ignoring pixels outside it.
class Canvas {
public:
    explicit Canvas(QImage& img) : img_(img), w_(img.width()), h_(img.height()) {}

    void pixel(int x, int y, QRgb c) {
        if (x >= 0 && x < w_ && y >= 0 && y < h_) reinterpret_cast<QRgb*>(img_.scanLine(y))[x] = c;
    }

    void fill(int x1, int y1, int x2, int y2, QRgb c) {
        // Both corners are inclusive, hence w_ - 1 here and the + 1 in std::fill. A box wholly
        // outside ends up reversed and is dropped: at width 100, columns 100 to 101 become 100 to
        // 99.
        x1 = std::max(x1, 0), y1 = std::max(y1, 0);
        x2 = std::min(x2, w_ - 1), y2 = std::min(y2, h_ - 1);
        if (x1 > x2 || y1 > y2) return;
        for (int y = y1; y <= y2; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img_.scanLine(y));
            std::fill(line + x1, line + x2 + 1, c);
        }
    }

    // Bresenham between two pixel centres, both ends included.
    void line(int x1, int y1, int x2, int y2, QRgb c) {
        const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
        const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
        // dy is kept negative, so one error term serves both axes, and a pass that takes both
        // steps moves diagonally. From (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0),
        // (1, 0), (2, 1), (3, 1).
        int err = dx + dy;
        for (;;) {
            pixel(x1, y1, c);
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x1 += stepX;
            if (e2 <= dx) err += dx, y1 += stepY;
        }
    }

    int width() const { return w_; }
    int height() const { return h_; }

private:
    QImage& img_;
    int w_, h_;
};

// A pixel coordinate held within a band around the image before it becomes
// an integer, so a far-off or infinite coordinate stays defined.
int toPixelIndex(double v, int extent) {
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(v)) return -2;
    // Floor rather than truncation: -0.5 must become -1, not land on column 0. For an extent of
    // 100 the result lies in -2 .. 101.
    return static_cast<int>(std::floor(std::clamp(v, -2.0, extent + 1.0)));
}

// Cohen-Sutherland: clips the segment to the rectangle [lo, hi]; false when
// nothing of it is inside. An end outside is moved onto the edge it crosses,
// the edge's own coordinate taken exactly, so far-off ends stay precise.
int outcode(QPointF p, QPointF lo, QPointF hi) {
    // One bit per side: 1 left, 2 right, 4 above, 8 below. Zero means inside, the edges included.
    return (p.x() < lo.x() ? 1 : 0) | (p.x() > hi.x() ? 2 : 0) | (p.y() < lo.y() ? 4 : 0) |
           (p.y() > hi.y() ? 8 : 0);
}

bool clipSegment(QPointF& a, QPointF& b, QPointF lo, QPointF hi) {
    for (QPointF* p : {&a, &b})
        if (!std::isfinite(p->x()) || !std::isfinite(p->y())) return false;
    // Each round moves one outside end onto one edge. The fixed bound ends the loop even if
    // rounding keeps leaving an end just outside.
    for (int round = 0; round < 8; ++round) {
        const int ca = outcode(a, lo, hi), cb = outcode(b, lo, hi);
        if ((ca | cb) == 0) return true;
        // A shared bit puts both ends beyond the same edge, so nothing can cross the rectangle.
        // Past this test the other end is not beyond the edge being cut, which keeps the divisor
        // below from being zero.
        if (ca & cb) return false;
        QPointF& out = ca ? a : b;
        const QPointF& other = ca ? b : a;
        const int code = ca ? ca : cb;
        const double dx = other.x() - out.x(), dy = other.y() - out.y();
        // With lo.x = -1, an end at (-11, 0) and the other at (9, 10), the fraction is 10 / 20, so
        // the end moves to (-1, 5).
        if (code & 1) out = {lo.x(), out.y() + dy * ((lo.x() - out.x()) / dx)};
        else if (code & 2) out = {hi.x(), out.y() + dy * ((hi.x() - out.x()) / dx)};
        else if (code & 4) out = {out.x() + dx * ((lo.y() - out.y()) / dy), lo.y()};
        else out = {out.x() + dx * ((hi.y() - out.y()) / dy), hi.y()};
        // The difference of two huge finite coordinates can still overflow to infinity.
        if (!std::isfinite(out.x()) || !std::isfinite(out.y())) return false;
    }
    return outcode(a, lo, hi) == 0 && outcode(b, lo, hi) == 0;
}

void drawBox(Canvas& canvas, const FrameMapping& map, const form_kit::DrawCommand& cmd) {
    const QPointF p1 = map.toPixel(cmd.x1, cmd.y1), p2 = map.toPixel(cmd.x2, cmd.y2);
    // The corners may come in either order, and a frame running right to left or bottom to top
    // swaps them again, so they are sorted after mapping.
    const int xa = toPixelIndex(std::min(p1.x(), p2.x()), canvas.width());
    const int xb = toPixelIndex(std::max(p1.x(), p2.x()), canvas.width());
    const int ya = toPixelIndex(std::min(p1.y(), p2.y()), canvas.height());
    const int yb = toPixelIndex(std::max(p1.y(), p2.y()), canvas.height());
    const QRgb c = toQRgb(cmd.color);
    if (cmd.kind == form_kit::DrawKind::FilledBox) {
        canvas.fill(xa, ya, xb, yb, c);
    } else {
        // Four fills one pixel thick. A side beyond the image keeps an index outside it and is not
        // drawn, so a box larger than the picture shows no false border.
        canvas.fill(xa, ya, xb, ya, c);
        canvas.fill(xa, yb, xb, yb, c);
        canvas.fill(xa, ya, xa, yb, c);
        canvas.fill(xb, ya, xb, yb, c);
    }
}

void drawLine(Canvas& canvas, const FrameMapping& map, const form_kit::DrawCommand& cmd) {
    QPointF a = map.toPixel(cmd.x1, cmd.y1), b = map.toPixel(cmd.x2, cmd.y2);
    // The clip rectangle reaches just past the image, so a line leaving the picture still runs
    // through its border pixels, while the walk stays about as long as the image at most.
    if (!clipSegment(a, b, QPointF(-1, -1), QPointF(canvas.width(), canvas.height()))) return;
    canvas.line(toPixelIndex(a.x(), canvas.width()), toPixelIndex(a.y(), canvas.height()),
                toPixelIndex(b.x(), canvas.width()), toPixelIndex(b.y(), canvas.height()), toQRgb(cmd.color));
}

void drawPoints(Canvas& canvas, const FrameMapping& map, const form_kit::PointRun& run, int pointSize) {
    const QRgb c = toQRgb(run.color);
    // xy holds x and y alternately; an odd value left at the end is ignored.
    for (std::size_t i = 0; i + 1 < run.xy.size(); i += 2) {
        const QPointF p = map.toPixel(run.xy[i], run.xy[i + 1]);
        const int x = toPixelIndex(p.x(), canvas.width());
        const int y = toPixelIndex(p.y(), canvas.height());
        // The mapped pixel is the top left of the square, not its middle: size 3 at (10, 20)
        // covers columns 10 to 12 and rows 20 to 22.
        if (pointSize <= 1) canvas.pixel(x, y, c);
        else canvas.fill(x, y, x + pointSize - 1, y + pointSize - 1, c);
    }
}

}  // namespace

FrameMapping::FrameMapping(const form_kit::UserFrame& frame, QSize size) : frame_(frame) {
    // Width and height keep their sign, so a frame whose top is the larger value gets a negative
    // sy_. A zero width or height makes the division non-finite or NaN, and valid_ records that.
    const double w = frame.right - frame.left, h = frame.bottom - frame.top;
    sx_ = size.width() / w;
    sy_ = size.height() / h;
    valid_ = w != 0 && h != 0 && std::isfinite(sx_) && std::isfinite(sy_) && sx_ != 0 && sy_ != 0;
}

QPointF FrameMapping::toPixel(double x, double y) const {
    // With top 100, bottom 0 and 200 pixels of height, sy_ is -2 and y = 75 lands at (75 - 100) *
    // -2 = 50.
    return {(x - frame_.left) * sx_, (y - frame_.top) * sy_};
}

QImage renderPictureBox(const form_kit::PictureBox& box, QSize size, int pointSize) {
    // At least one pixel each way, so the image is not null and an empty size does not give a zero
    // scale.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(toQRgb(box.backColor));
    const FrameMapping map(box.frame(), img.size());
    if (!map.valid()) return img;
    Canvas canvas(img);
    for (const form_kit::DrawCommand& cmd : box.commands()) {
        switch (cmd.kind) {
            case form_kit::DrawKind::Points:
                // A command whose run index is past the list is passed over.
                if (cmd.pointRun < box.pointRuns().size())
                    drawPoints(canvas, map, box.pointRuns()[cmd.pointRun], pointSize);
                break;
            case form_kit::DrawKind::Line:
                drawLine(canvas, map, cmd);
                break;
            case form_kit::DrawKind::FilledBox:
            case form_kit::DrawKind::OutlineBox:
                drawBox(canvas, map, cmd);
                break;
        }
    }
    return img;
}

}  // namespace tarvel::gui::kit
