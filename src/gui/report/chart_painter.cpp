/*
 * Paints the charts of a report into a rectangle that the caller gives: histograms, a scatter
 * plot, a map of points, horizontal bars and a curve of scores. Histograms, scatter plot and curve
 * call drawAxes first, which draws the frame and returns the mapping from data to page that the
 * later steps use; the map and the bars work out their own scales. Offsets and font sizes take one
 * painter unit as one point. Pen, brush and font stay as last set, so a new step must set its own.
 * Dense points go into an image first, while frames, lines and texts are drawn straight on the
 * painter.
 */
#include "gui/report/chart_painter.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "gui/kit/qt_color.h"

#include <QImage>

namespace tarvel::gui::report {

namespace {

namespace rp = tarvel::report;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The series' colours: blue, orange, green, purple, …
QColor seriesColor(std::size_t i) {
    static const QColor colors[] = {QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),
                                    QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194)};
    // The colours repeat after the sixth, so series 6, counted from 0, is blue again.
    return colors[i % (sizeof colors / sizeof colors[0])];
}

// Ticks come from repeated addition, which can leave a tiny remainder where zero is meant.
// Anything below 1e-12 in size is therefore written as 0.
QString tickText(double v) { return qs(significantText(std::abs(v) < 1e-12 ? 0.0 : v, 6)); }

// An axis frame with ticks and names: maps data coordinates to the plot rectangle.
struct Axes {
    QRectF plot;
    double x0, x1, y0, y1;
    // Both mappings divide by the length of the range, so the limits must differ; drawAxes sees to
    // that before it makes an Axes.
    double x(double v) const { return plot.left() + (v - x0) / (x1 - x0) * plot.width(); }
    // Data grows upwards but the painter's y grows downwards, so y0 lies at the bottom. With a
    // plot from 8 to 108 and data from 0 to 50, the value 10 lands at 108 - 0.2 * 100 = 88.
    double y(double v) const { return plot.bottom() - (v - y0) / (y1 - y0) * plot.height(); }
};

Axes drawAxes(QPainter& p, const QRectF& area, double x0, double x1, double y0, double y1,
              const std::string& xName, const std::string& yName) {
    // An empty or reversed range is made one unit long, so that the mapping does not divide by
    // zero: 5 to 5 becomes 5 to 6.
    if (!(x1 > x0)) x1 = x0 + 1;
    if (!(y1 > y0)) y1 = y0 + 1;
    // Leaves 52 at the left for tick texts and the turned name, 10 at the right, 8 above and 36
    // below. An area of 300 by 200 gives a plot of 238 by 156.
    const QRectF plot(area.left() + 52, area.top() + 8, area.width() - 62, area.height() - 44);
    Axes a{plot, x0, x1, y0, y1};
    p.setFont(pageFont(7.5, false));
    p.setPen(QPen(Qt::black, 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    for (double t : niceTicks(x0, x1, 6)) {
        const double px = a.x(t);
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 3));
        p.drawText(QRectF(px - 30, plot.bottom() + 4, 60, 10), Qt::AlignHCenter | Qt::AlignTop, tickText(t));
    }
    for (double t : niceTicks(y0, y1, 5)) {
        const double py = a.y(t);
        p.drawLine(QPointF(plot.left() - 3, py), QPointF(plot.left(), py));
        p.drawText(QRectF(plot.left() - 50, py - 5, 45, 10), Qt::AlignRight | Qt::AlignVCenter, tickText(t));
    }
    p.setFont(pageFont(8.5, false));
    p.drawText(QRectF(plot.left(), plot.bottom() + 16, plot.width(), 14), Qt::AlignHCenter, qs(xName));
    p.save();
    // The origin moves to the middle of the left margin and the page is turned, so the name reads
    // upwards and the plot's height becomes the width of its text box. The restore below undoes
    // both.
    p.translate(area.left() + 8, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -8, plot.height(), 14), Qt::AlignHCenter, qs(yName));
    p.restore();
    return a;
}

// A legend box in the plot's top right corner: a swatch and a name per entry.
void drawLegend(QPainter& p, const QRectF& plot, const std::vector<std::string>& names,
                const std::vector<QColor>& colors) {
    // The font is set before the names are measured, since the width of the box comes from the
    // widest of them.
    p.setFont(pageFont(7.5, false));
    double width = 0;
    for (const std::string& n : names)
        width = std::max(width, p.fontMetrics().horizontalAdvance(qs(n)) * 1.0);
    // The right edge ends 4 short of the plot's. Each name takes 12 in height, so two names make a
    // box 30 high.
    const QRectF box(plot.right() - width - 30, plot.top() + 4, width + 26, 12.0 * names.size() + 6);
    p.setPen(QPen(QColor(120, 120, 120), 0.5));
    p.setBrush(Qt::white);
    p.drawRect(box);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double y = box.top() + 4 + 12.0 * i;
        p.setPen(Qt::NoPen);
        // colors needs an entry for each name, as i indexes both lists.
        p.setBrush(colors[i]);
        p.drawRect(QRectF(box.left() + 4, y + 1, 12, 8));
        p.setPen(Qt::black);
        p.drawText(QRectF(box.left() + 20, y, width + 4, 10), Qt::AlignLeft | Qt::AlignVCenter, qs(names[i]));
    }
}

}  // namespace

QFont pageFont(double points, bool bold) {
    QFont font("Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    // Without shaping Qt joins no letters into ligatures ("fi"), so that the
    // text copied from the PDF reads as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Returns multiples of a round step that lie between low and high. The step is the smallest of 1,
// 2, 2.5, 5 or 10 times a power of ten that is not below the range divided by count. For 0 to 23
// and a count of 5 the raw step is 4.6, the step 5 and the ticks 0, 5, 10, 15, 20. An empty,
// reversed or infinite range gives no ticks.
std::vector<double> niceTicks(double low, double high, int count) {
    std::vector<double> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return ticks;
    const double raw = (high - low) / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // The small allowances keep a tick that lies on a limit but is off by rounding: a low / step
    // of 3.0000000001 still starts at 3, not at 4.
    for (double t = std::ceil(low / step - 1e-9) * step; t <= high + step * 1e-9; t += step)
        ticks.push_back(t);
    return ticks;
}

void paintHistograms(QPainter& p, const QRectF& area, const rp::Histograms& h) {
    double top = 0;
    std::size_t bins = 0;
    for (const auto& c : h.counts) {
        bins = std::max(bins, c.size());
        // The highest count over all series sets one common scale, so that their bars can be
        // compared.
        for (double v : c) top = std::max(top, v);
    }
    if (bins == 0) return;
    // Leaves 8 percent free above the highest bar: a top of 50 gives an axis up to 54. If all
    // counts are zero the axis runs from 0 to 1.
    const Axes a = drawAxes(p, area, h.low, h.high, 0, top > 0 ? top * 1.08 : 1, h.xLabel, h.yLabel);
    // The longest series decides the bin width. From 0 to 10 with 20 bins each is 0.5 wide, and
    // bin 3 covers 1.5 to 2.
    const double width = (h.high - h.low) / static_cast<double>(bins);
    std::vector<QColor> colors;
    for (std::size_t s = 0; s < h.counts.size(); ++s) {
        QColor fill = seriesColor(s);
        colors.push_back(fill);
        // The fill is made see-through only after its colour went to the legend, so overlapping
        // series stay visible and the legend shows the full colour.
        fill.setAlphaF(0.35);
        p.setBrush(fill);
        p.setPen(QPen(seriesColor(s), 0.9));
        for (std::size_t b = 0; b < h.counts[s].size(); ++b) {
            const double x0 = h.low + width * static_cast<double>(b);
            const QRectF bar(QPointF(a.x(x0), a.y(h.counts[s][b])), QPointF(a.x(x0 + width), a.y(0)));
            p.drawRect(bar);
        }
    }
    drawLegend(p, a.plot, h.series, colors);
}

void paintScatter(QPainter& p, const QRectF& area, const rp::Scatter& s) {
    const form_kit::UserFrame& fr = s.plot.frame();
    // The frame may run either way in both directions, while drawAxes needs rising limits.
    const Axes a = drawAxes(p, area, std::min(fr.left, fr.right), std::max(fr.left, fr.right),
                            std::min(fr.top, fr.bottom), std::max(fr.top, fr.bottom), s.xLabel, s.yLabel);
    // The points as a picture of 4 pixels to the point (288 to the inch): a
    // field's hundred thousand points stay a small page; the lines stay vectors.
    constexpr double kPixelsPerPoint = 4;
    // A plot of 238 by 156 gives an image of 952 by 624 pixels.
    QImage dots((a.plot.size() * kPixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::transparent);
    {
        // Each point a square of 1.4 points, in the picture's own pixels.
        QPainter d(&dots);
        const double side = 1.4 * kPixelsPerPoint;
        for (const form_kit::DrawCommand& c : s.plot.commands()) {
            if (c.kind != form_kit::DrawKind::Points) continue;
            const form_kit::PointRun& run = s.plot.pointRuns()[c.pointRun];
            QColor dot = kit::toQColor(c.color);
            dot.setAlphaF(0.5);
            // xy holds x and y in turn; the condition leaves out a last x that has no y.
            for (std::size_t i = 0; i + 1 < run.xy.size(); i += 2) {
                // Goes through the page position, so the dots use the same mapping as the axes and
                // lines. A point 10 to the right of the plot's left edge lands at pixel 40.
                const double x = (a.x(run.xy[i]) - a.plot.left()) * kPixelsPerPoint;
                const double y = (a.y(run.xy[i + 1]) - a.plot.top()) * kPixelsPerPoint;
                d.fillRect(QRectF(x - side / 2, y - side / 2, side, side), dot);
            }
        }
    }
    p.save();
    // Lines may reach beyond the frame and are cut at its edge. They are drawn after the image, so
    // they lie over the dots.
    p.setClipRect(a.plot);
    p.drawImage(a.plot, dots);
    for (const form_kit::DrawCommand& c : s.plot.commands()) {
        if (c.kind != form_kit::DrawKind::Line) continue;
        const QColor color = kit::toQColor(c.color);
        // Pure green is drawn darker, in the same shade that the legend below uses.
        p.setPen(QPen(color == QColor(0, 255, 0) ? QColor(0, 150, 0) : color, 1.4));
        p.drawLine(QPointF(a.x(c.x1), a.y(c.y1)), QPointF(a.x(c.x2), a.y(c.y2)));
    }
    p.restore();
    // These colours go by position and are not read from the draw commands: the first name must
    // belong to the red line and the second to the green one. With a single name the green is
    // dropped.
    std::vector<QColor> colors = {QColor(255, 0, 0), QColor(0, 150, 0)};
    colors.resize(s.lines.size());
    drawLegend(p, a.plot, s.lines, colors);
}

void paintReasonMap(QPainter& p, const QRectF& area, const rp::ReasonMap& m) {
    const form_kit::UserFrame& fr = m.map.frame();
    const double w = std::abs(fr.right - fr.left), h = std::abs(fr.top - fr.bottom);
    // A map without extent is left out, since the scale below divides by both lengths.
    if (!(w > 0) || !(h > 0)) return;
    const double legendWidth = 70;
    p.setFont(pageFont(8.5, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), 12), Qt::AlignLeft, qs(m.title));
    // Keeps 16 above for the title, 16 below for the scale bar and the right side for the legend.
    const QRectF room(area.left(), area.top() + 16, area.width() - legendWidth, area.height() - 32);
    // One scale for both directions keeps the map's proportions, and the smaller ratio makes it
    // fit. A map of 400 by 200 in a room of 200 by 150 gets 0.5 and fills 200 by 100.
    const double scale = std::min(room.width() / w, room.height() / h);  // points per metre
    const QRectF box(room.left(), room.top(), w * scale, h * scale);
    constexpr double kPixelsPerPoint = 4;
    QImage dots((box.size() * kPixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::white);
    {
        QPainter d(&dots);
        const double side = 1.2 * kPixelsPerPoint;
        // Left and top are the picture's origin whichever way the frame runs; y is measured down
        // from top, because the map's y grows upwards.
        const double left = std::min(fr.left, fr.right), top = std::max(fr.top, fr.bottom);
        for (const form_kit::DrawCommand& c : m.map.commands()) {
            if (c.kind != form_kit::DrawKind::Points) continue;
            const form_kit::PointRun& run = m.map.pointRuns()[c.pointRun];
            const QColor color = kit::toQColor(c.color);
            for (std::size_t i = 0; i + 1 < run.xy.size(); i += 2) {
                const double x = (run.xy[i] - left) * scale * kPixelsPerPoint;
                const double y = (top - run.xy[i + 1]) * scale * kPixelsPerPoint;
                d.fillRect(QRectF(x - side / 2, y - side / 2, side, side), color);
            }
        }
    }
    p.drawImage(box, dots);
    p.setPen(QPen(Qt::black, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    // A scale bar of a round length near a quarter of the map's width.
    double metres = std::pow(10.0, std::floor(std::log10(w / 4)));
    for (double m : {5.0, 2.0})
        if (m * metres <= w / 4) {
            metres *= m;
            break;
        }
    const double y = box.bottom() + 8;
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(box.left(), y), QPointF(box.left() + metres * scale, y));
    p.setFont(pageFont(7, false));
    p.drawText(QRectF(box.left() + metres * scale + 4, y - 5, 80, 10), Qt::AlignLeft | Qt::AlignVCenter,
               qs(significantText(metres, 6) + " m"));
    double ly = box.top();
    for (const auto& [name, color] : m.legend) {
        p.setPen(Qt::NoPen);
        p.setBrush(kit::toQColor(color));
        p.drawRect(QRectF(box.right() + 8, ly + 2, 8, 8));
        p.setPen(Qt::black);
        p.drawText(QRectF(box.right() + 20, ly, legendWidth - 20, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(name));
        ly += 12;
    }
}

void paintBars(QPainter& p, const QRectF& area, const rp::BarChart& b) {
    double top = 0;
    for (const auto& series : b.values)
        for (double v : series) top = std::max(top, v);
    p.setFont(pageFont(8.5, false));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), 12), Qt::AlignHCenter, qs(b.title));
    const double labelWidth = 70;
    const QRectF plot(area.left() + labelWidth, area.top() + 16, area.width() - labelWidth - 10,
                      area.height() - 44);
    // The longest bar fills the width divided by 1.1, which leaves space for its number: a top of
    // 50 in a width of 220 gives 4 per unit. Without a value above zero the scale is 0, which
    // avoids a division by zero.
    const double scale = top > 0 ? plot.width() / (top * 1.1) : 0;
    const double rowHeight = plot.height() / std::max<std::size_t>(1, b.categories.size());
    // The bars of a category share 80 percent of its row, with 10 percent free above and below. A
    // row of 40 with two series has bars of 16 and gaps of 4.
    const double barHeight = rowHeight * 0.8 / std::max<std::size_t>(1, b.series.size());
    p.setFont(pageFont(7.5, false));
    for (std::size_t c = 0; c < b.categories.size(); ++c) {
        const double y = plot.top() + rowHeight * static_cast<double>(c);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y, labelWidth - 4, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   qs(b.categories[c]));
        for (std::size_t s = 0; s < b.series.size(); ++s) {
            // A series shorter than the category list counts as 0 for the rest. values itself
            // needs an entry for each series.
            const double v = c < b.values[s].size() ? b.values[s][c] : 0;
            const QRectF bar(plot.left(), y + rowHeight * 0.1 + barHeight * static_cast<double>(s), v * scale,
                             barHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(seriesColor(s));
            p.drawRect(bar);
            p.setPen(Qt::black);
            p.drawText(QRectF(bar.right() + 2, bar.top() - 1, 60, barHeight + 2),
                       Qt::AlignLeft | Qt::AlignVCenter, tickText(v));
        }
    }
    p.setPen(QPen(Qt::black, 0.6));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    // The ticks cover the same range, 0 to 1.1 times the top, that the scale spreads over the
    // plot's width.
    for (double t : niceTicks(0, top > 0 ? top * 1.1 : 1, 5)) {
        const double x = plot.left() + t * scale;
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        p.drawText(QRectF(x - 30, plot.bottom() + 4, 60, 10), Qt::AlignHCenter, tickText(t));
    }
    p.setFont(pageFont(8.5, false));
    p.drawText(QRectF(plot.left(), plot.bottom() + 15, plot.width(), 12), Qt::AlignHCenter, qs(b.valueLabel));
    std::vector<QColor> colors;
    for (std::size_t s = 0; s < b.series.size(); ++s) colors.push_back(seriesColor(s));
    drawLegend(p, plot, b.series, colors);
}

void paintDelayCurve(QPainter& p, const QRectF& area, const rp::DelayCurve& c) {
    double low = INFINITY, high = -INFINITY;
    for (double v : c.scores)
        if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    // low is still infinite when no score is finite. This also covers an empty list, for which
    // size() - 1 below would wrap around.
    if (!std::isfinite(low)) return;
    // Equal scores have no range of their own, so a tenth of their size is taken, at least 0.1. If
    // all are 20, span is 2 and the axis runs from 19.84 to 20.16.
    const double span = high > low ? high - low : std::max(std::fabs(high), 1.0) * 0.1;
    // Score k belongs to the shift firstShift + k. Seven scores from -3 end at 3, and the axis
    // then runs from -3.5 to 3.5.
    const double last = c.firstShift + static_cast<double>(c.scores.size() - 1);
    p.setFont(pageFont(8.5, false));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), 12), Qt::AlignHCenter, qs(c.title));
    const Axes a =
        drawAxes(p, QRectF(area.left(), area.top() + 14, area.width(), area.height() - 14),
                 c.firstShift - 0.5, last + 0.5, low - 0.08 * span, high + 0.08 * span, c.xLabel, c.yLabel);
    const QColor curve(0, 0, 160), chosen(220, 0, 0);
    // Drawn before the curve, so that the scores lie over the line of the chosen shift.
    if (c.chosen) {
        p.setPen(QPen(chosen, 1.0));
        p.drawLine(QPointF(a.x(*c.chosen), a.plot.top()), QPointF(a.x(*c.chosen), a.plot.bottom()));
    }
    p.setPen(QPen(curve, 0.9));
    p.setBrush(curve);
    // Says whether the point before was drawn. A score that is not finite breaks the curve: of 1,
    // 2, NaN, 4 the first two are joined and the last stands as a lone dot.
    bool joined = false;
    QPointF previous;
    for (std::size_t k = 0; k < c.scores.size(); ++k) {
        if (!std::isfinite(c.scores[k])) {
            joined = false;
            continue;
        }
        const QPointF at(a.x(c.firstShift + static_cast<double>(k)), a.y(c.scores[k]));
        if (joined) p.drawLine(previous, at);
        p.drawEllipse(at, 1.4, 1.4);
        previous = at;
        joined = true;
    }
    std::vector<std::string> names = {"score of each shift"};
    std::vector<QColor> colors = {curve};
    // The name and its colour are added together, so that both lists keep the same length for the
    // legend.
    if (c.chosen) {
        names.push_back("shift taken, " + significantText(*c.chosen, 4) + " s");
        colors.push_back(chosen);
    }
    drawLegend(p, a.plot, names, colors);
}

}  // namespace tarvel::gui::report
