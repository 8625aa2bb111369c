/*
 * Draws labels centred on their map points, skipping those that would collide with one already
 * drawn. Sets and labels are taken in order, so earlier ones have priority. Each label passes a
 * cheap position test, is measured, and is checked against a grid of drawn boxes before it is
 * painted and added there. The image version only opens a painter and hands over to the painter
 * version.
 */
#include "gui/map_canvas/map_labels.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include "gui/kit/qt_color.h"

namespace tarvel::gui::map_canvas {

namespace {

// The boxes already drawn, bucketed in square cells so that a test looks at
// the few boxes near the new one only.
class DrawnBoxes {
public:
    // The minimum of 4 keeps the cell size from being zero as a divisor. The + 1 covers the part
    // cell at the far edge: a width of 100 with cells of 30 gives 4 columns.
    DrawnBoxes(QSize area, int cell)
        : cell_(std::max(cell, 4)),
          cols_(area.width() / cell_ + 1),
          rows_(area.height() / cell_ + 1),
          cells_(static_cast<std::size_t>(cols_) * rows_) {}

    bool overlapsAny(const QRect& r) {
        bool hit = false;
        forCells(r, [&](std::vector<int>& cell) {
            for (int i : cell)
                if (boxes_[i].intersects(r)) hit = true;
        });
        return hit;
    }
    void add(const QRect& r) {
        // The cells hold indices into boxes_, as one box may be listed in several of them.
        const int index = static_cast<int>(boxes_.size());
        boxes_.push_back(r);
        forCells(r, [&](std::vector<int>& cell) { cell.push_back(index); });
    }

private:
    template <typename F>
    void forCells(const QRect& r, F&& f) {
        // Parts beyond the area are clamped into the border cells. Adding and testing use the same
        // clamping, so two boxes that overlap always share a cell.
        const int c1 = std::clamp(r.left() / cell_, 0, cols_ - 1),
                  c2 = std::clamp(r.right() / cell_, 0, cols_ - 1);
        const int r1 = std::clamp(r.top() / cell_, 0, rows_ - 1),
                  r2 = std::clamp(r.bottom() / cell_, 0, rows_ - 1);
        for (int y = r1; y <= r2; ++y)
            for (int x = c1; x <= c2; ++x) f(cells_[static_cast<std::size_t>(y) * cols_ + x]);
    }

    int cell_, cols_, rows_;
    std::vector<std::vector<int>> cells_;
    std::vector<QRect> boxes_;
};

}  // namespace

int paintLabels(QImage& img, const map::Viewport& viewport,
                const std::vector<const std::vector<map::MapLabel>*>& sets, const QFont& font) {
    // A painter cannot be opened on a null image.
    if (img.isNull()) return 0;
    QPainter painter(&img);
    return paintLabels(painter, img.size(), viewport, sets, font);
}

int paintLabels(QPainter& painter, QSize area, const map::Viewport& viewport,
                const std::vector<const std::vector<map::MapLabel>*>& sets, const QFont& font) {
    const QFontMetrics metrics(font);
    const int height = metrics.height();
    const QRect picture(QPoint(0, 0), area);
    // Cells are two text heights square: a text height of 14 gives cells of 28, so a box 82 wide
    // spans three or four columns.
    DrawnBoxes drawn(area, height * 2);
    painter.setFont(font);
    int count = 0;
    for (const std::vector<map::MapLabel>* labels : sets)
        for (const map::MapLabel& label : *labels) {
            if (label.text.empty()) continue;
            const map::Point px = viewport.MapToPixel({label.x, label.y});
            // Off the picture by more than a long label: not measured at all.
            if (!(px.x > -2000 && px.x < picture.width() + 2000 && px.y > -height &&
                  px.y < picture.height() + height))
                continue;  // also NaN
            const QString text = QString::fromStdString(label.text);
            const int width = metrics.horizontalAdvance(text);
            // The range test above has bounded both coordinates, so rounding them to int cannot
            // overflow.
            const QRect box(static_cast<int>(std::lround(px.x)) - width / 2,
                            static_cast<int>(std::lround(px.y)) - height / 2, width, height);
            // The box kept for the overlap test has a pixel of room on every
            // side, so neighbours never touch.
            const QRect spaced = box.adjusted(-1, -1, 1, 1);
            // A label cut by the picture's edge is still drawn; only one wholly outside is
            // dropped.
            if (!box.intersects(picture) || drawn.overlapsAny(spaced)) continue;
            // Only drawn labels are recorded, so a skipped one does not block those after it.
            drawn.add(spaced);
            painter.setPen(kit::toQColor(label.color));
            painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
            ++count;
        }
    return count;
}

}  // namespace tarvel::gui::map_canvas
