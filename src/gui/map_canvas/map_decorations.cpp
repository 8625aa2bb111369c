/*
 * Places a scale bar and a north arrow in corners of a map and paints them with whatever painter
 * the caller hands in. occupiedPixels turns the visible layers into pixel rectangles, which a
 * caller can put into Decorations::occupied. paintDecorations converts those rectangles to painter
 * units and paints the bar, then the arrow, passing the bar's box on so that the arrow avoids it.
 * Both use choosePlace, which weighs each candidate corner by how much data it would hide.
 */
#include "gui/map_canvas/map_decorations.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include <QPainterPath>

#include "common/number_text.h"
#include "map/system_info.h"

namespace tarvel::gui::map_canvas {

namespace {

QString lengthText(double metres) {
    if (metres >= 1000) return QString::fromStdString(plainText(metres / 1000)) + QStringLiteral(" km");
    return QString::fromStdString(plainText(metres)) + QStringLiteral(" m");
}

enum class Corner { BottomLeft, BottomRight, TopLeft, TopRight };

// `size` placed `inset` (across, up or down) in from the corner of `area`.
QRectF inCorner(const QRectF& area, Corner c, QSizeF size, QPointF inset, double bottomInset) {
    const bool left = c == Corner::BottomLeft || c == Corner::TopLeft;
    const bool top = c == Corner::TopLeft || c == Corner::TopRight;
    const double x = left ? area.left() + inset.x() : area.right() - inset.x() - size.width();
    // bottomInset lifts only the bottom corners. With area.bottom() 400, bottomInset 20, inset 6
    // and a height of 25, y is 349.
    const double y = top ? area.top() + inset.y() : area.bottom() - bottomInset - inset.y() - size.height();
    return QRectF(QPointF(x, y), size);
}

// Where rectangles in `occupied` overlap, the shared part counts once for each, so the sum ranks
// corners and is not a true area. It is exactly 0 when nothing is hidden, which choosePlace relies
// on.
double hidden(const QRectF& box, const std::vector<QRectF>& occupied) {
    double area = 0;
    for (const QRectF& r : occupied) {
        const QRectF both = box.intersected(r);
        if (!both.isEmpty()) area += both.width() * both.height();
    }
    return area;
}

// The first corner of `order` whose box hides none of the data (nor `taken`),
// else the one that hides the least; `covers` then says it hides some.
QRectF choosePlace(const QRectF& area, std::initializer_list<Corner> order, QSizeF size, QPointF inset,
                   double bottomInset, const std::vector<QRectF>& occupied,
                   const std::optional<QRectF>& taken, bool& covers) {
    std::optional<QRectF> best;
    double leastHidden = 0;
    covers = false;
    for (Corner c : order) {
        const QRectF box = inCorner(area, c, size, inset, bottomInset);
        // A corner that meets the taken box is ruled out altogether, however little data it would
        // hide.
        if (taken && box.intersects(*taken)) continue;
        const double h = hidden(box, occupied);
        // The strict comparison lets the earlier corner in `order` win a tie.
        if (!best || h < leastHidden) {
            best = box;
            leastHidden = h;
        }
        if (h == 0) break;
    }
    // With every corner ruled out by `taken`, `best` stays empty: covers is set and the first
    // corner is used all the same.
    covers = !best || leastHidden > 0;
    return best ? *best : inCorner(area, *order.begin(), size, inset, bottomInset);
}

// Pixel rectangles count from the map's top left corner. With area at (10, 10) and unit 2, a pixel
// rectangle at (5, 5) sized 20 x 20 lands at (20, 20) sized 40 x 40.
std::vector<QRectF> inPainterUnits(const std::vector<QRectF>& pixels, const QRectF& area, double unit) {
    std::vector<QRectF> out;
    out.reserve(pixels.size());
    for (const QRectF& r : pixels) out.emplace_back(area.topLeft() + r.topLeft() * unit, r.size() * unit);
    return out;
}

// The bar's box, or nothing when no bar fits.
std::optional<QRectF> paintScaleBar(QPainter& p, const map::Viewport& v, const QRectF& area,
                                    const Decorations& d, const std::vector<QRectF>& occupied, double unit,
                                    double bottomInset) {
    // Dividing by unit gives the width in screen pixels, so an export gets the same bar length as
    // the screen for the same view.
    const double metres = scaleBarMetres(v, d.metresPerUnit, area.width() / unit);
    if (metres <= 0) return std::nullopt;
    // Metres become map units, then pixels, then painter units: 500 m at 1 metre per unit, scale
    // 0.2 and unit 2 gives 100 pixels, or 200 painter units.
    const double length = metres / d.metresPerUnit * v.Scale() * unit;  // painter units
    QFont font = p.font();
    // Qt needs a pixel size above zero, and a small unit could round to 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * unit))));
    p.setFont(font);
    const QString text = lengthText(metres);
    const QFontMetricsF metrics(font);
    // The length's text is centred on the bar's end, the 0 on its start.
    const double textWidth = metrics.horizontalAdvance(text),
                 zeroWidth = metrics.horizontalAdvance(QStringLiteral("0"));
    const double pad = 4 * unit, barHeight = 5 * unit, textHeight = 12 * unit;
    // Each margin holds the half of its text that overhangs the bar's end. At unit 1, a text 30
    // wide needs 15 + 2 = 17 after the bar, and a 0 that is 6 wide needs 5 before it.
    const double before = std::max(pad, zeroWidth / 2 + pad / 2),
                 after = std::max(pad, textWidth / 2 + pad / 2);
    const QSizeF size(before + length + after, textHeight + barHeight + 2 * pad);
    bool covers = false;
    const QRectF box =
        choosePlace(area, {Corner::BottomLeft, Corner::BottomRight, Corner::TopLeft, Corner::TopRight}, size,
                    QPointF(6 * unit, 6 * unit), bottomInset, occupied, std::nullopt, covers);
    // Over the data the box is white, so the bar reads on any colour.
    p.setPen(Qt::NoPen);
    p.setBrush(covers ? QColor(Qt::white) : QColor(255, 255, 255, 200));
    p.drawRect(box);
    const QRectF bar(box.left() + before, box.bottom() - pad - barHeight, length, barHeight);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(bar.left(), bar.top(), length / 2, barHeight));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(bar.left() + length / 2, bar.top(), length / 2, barHeight));
    p.setBrush(Qt::NoBrush);
    // The outline comes last, over both halves, so the white half has a visible edge.
    p.setPen(QPen(Qt::black, unit));
    p.drawRect(bar);
    const double textTop = box.top() + pad;
    p.drawText(QRectF(bar.left() - zeroWidth, textTop, 2 * zeroWidth, textHeight), Qt::AlignCenter,
               QStringLiteral("0"));
    p.drawText(QRectF(bar.right() - textWidth, textTop, 2 * textWidth, textHeight), Qt::AlignCenter, text);
    return box;
}

void paintNorthArrow(QPainter& p, const QRectF& area, const std::vector<QRectF>& occupied, double unit,
                     double bottomInset, const std::optional<QRectF>& bar) {
    const double w = 14 * unit, h = 22 * unit, pad = 6 * unit;
    // The "N" over the arrow, the arrow's middle pad + w / 2 in from the side.
    const QSizeF size(2 * w, 14 * unit + h);
    bool covers = false;
    // The side inset is negative, -1 at unit 1: the box is 28 wide, wider than the arrow, and its
    // middle must lie 13 in from the side.
    const QRectF box =
        choosePlace(area, {Corner::TopRight, Corner::TopLeft, Corner::BottomRight, Corner::BottomLeft}, size,
                    QPointF(pad - w / 2, pad - 2 * unit), bottomInset, occupied, bar, covers);
    // No corner free of the data: a white box behind the arrow.
    if (covers) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(box);
    }
    const QPointF top(box.center().x(), box.top() + 14 * unit);
    QPainterPath left, right;
    left.moveTo(top);
    left.lineTo(top + QPointF(-w / 2, h));
    // The notch sits at 0.72 of the height, above the two lower tips, and both halves share it.
    left.lineTo(top + QPointF(0, h * 0.72));
    left.closeSubpath();
    right.moveTo(top);
    right.lineTo(top + QPointF(w / 2, h));
    right.lineTo(top + QPointF(0, h * 0.72));
    right.closeSubpath();
    p.setPen(QPen(Qt::black, unit));
    p.setBrush(Qt::black);
    p.drawPath(left);
    p.setBrush(Qt::white);
    p.drawPath(right);
    QFont font = p.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(top.x() - w, box.top(), 2 * w, 13 * unit), Qt::AlignCenter, QStringLiteral("N"));
}

}  // namespace

std::vector<QRectF> occupiedPixels(const map::MapModel& model, const map::Viewport& viewport) {
    std::vector<QRectF> out;
    for (const map::Layer& l : model.layers()) {
        if (!l.visible) continue;
        const std::optional<map::Extents> e = model.LayerExtents(l.handle);
        if (!e) continue;
        // Map y grows upwards and pixel y downwards, so xMin with yMax gives the top left pixel
        // corner.
        const map::Point a = viewport.MapToPixel({e->xMin, e->yMax}),
                         b = viewport.MapToPixel({e->xMax, e->yMin});
        // A point or a line of points still hides what lies on it.
        out.push_back(QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized().adjusted(-1, -1, 1, 1));
    }
    return out;
}

double scaleBarMetres(const map::Viewport& viewport, double metresPerUnit, double areaWidthPixels) {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(viewport.Scale() > 0) || !(metresPerUnit > 0)) return 0;
    // An 700 pixel wide area at scale 0.2 and 1 metre per unit offers 175 / 0.2 = 875 m, which
    // rounds down to a 500 m bar.
    return map::roundBarLength(areaWidthPixels / 4 / viewport.Scale() * metresPerUnit);
}

void paintDecorations(QPainter& p, const map::Viewport& viewport, const QRectF& area, const Decorations& d,
                      double unit, double bottomInset) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const std::vector<QRectF> occupied = inPainterUnits(d.occupied, area, unit);
    std::optional<QRectF> bar;
    // The bar must come first, since its box is what the arrow keeps clear of; `bar` stays empty
    // when no bar is drawn.
    if (d.scaleBar) bar = paintScaleBar(p, viewport, area, d, occupied, unit, bottomInset);
    if (d.northArrow) paintNorthArrow(p, area, occupied, unit, bottomInset, bar);
    p.restore();
}

}  // namespace tarvel::gui::map_canvas
