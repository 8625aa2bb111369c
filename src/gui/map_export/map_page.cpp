#include "gui/map_export/map_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <QLinearGradient>
#include <QPainterPath>

#include "gui/kit/qt_color.h"
#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_labels.h"
#include "gui/map_canvas/map_render.h"
#include "map/system_info.h"
#include "forms/map_viewer/legend_rows.h"

namespace tarvel::gui::map_export {

namespace {

namespace mv = tarvel::map_viewer;
using kit::toQColor;

constexpr double kMargin = 8, kTitleHeight = 28, kRowHeight = 15, kIndent = 14;
// The legend is as wide as its longest line needs, within these bounds.
constexpr double kNarrowestLegend = 120, kWidestLegend = 420;

double unitOf(const PageOptions& o) { return o.dpi / 96.0; }

// Legend lines of the visible layers, in legend order.
struct LegendLine {
    bool entry = false;  // a layer's own line
    QString text;
    std::optional<Rgb> swatch;
    std::vector<Rgb> strip;
    bool hollow = false;  // an empty box: cells not drawn
};

std::vector<LegendLine> legendLines(const mv::ViewerForm& f) {
    std::vector<LegendLine> lines;
    for (const form_kit::ListItem& item : f.lvLegend.items) {
        const map::Layer* layer = f.Map1.layer(item.tag);
        if (!layer || !layer->visible) continue;
        const std::vector<mv::LegendRow> rows = mv::legendRows(f, item.tag);
        LegendLine head{true, QString::fromStdString(item.text), std::nullopt, {}};
        if (rows.empty() && layer->shapefile) head.swatch = layer->fillColor;
        lines.push_back(head);
        for (const mv::LegendRow& r : rows) {
            LegendLine line{false, QString::fromStdString(r.text), std::nullopt, {}};
            if (r.kind == mv::LegendRow::Kind::Swatch && !r.colors.empty()) line.swatch = r.colors.front();
            else line.strip = r.colors;
            line.hollow = r.kind == mv::LegendRow::Kind::Swatch && r.colors.empty();
            lines.push_back(line);
        }
    }
    return lines;
}

void paintLegend(QPainter& p, const mv::ViewerForm& f, const QRectF& area, double u) {
    QFont font = p.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * u))));
    double y = area.top();
    for (const LegendLine& line : legendLines(f)) {
        font.setBold(line.entry);
        p.setFont(font);
        double x = area.left() + (line.entry ? 0 : kIndent * u);
        const QRectF mark(x, y + 3 * u, (line.strip.empty() ? 12 : 36) * u, 9 * u);
        if (line.swatch || line.hollow || !line.strip.empty()) {
            if (line.hollow) {
                p.setBrush(Qt::NoBrush);
            } else if (line.swatch) {
                p.setBrush(toQColor(*line.swatch));
            } else {
                QLinearGradient g(mark.bottomLeft(), mark.bottomRight());
                for (std::size_t i = 0; i < line.strip.size(); ++i)
                    g.setColorAt(line.strip.size() == 1 ? 0 : double(i) / double(line.strip.size() - 1),
                                 toQColor(line.strip[i]));
                p.setBrush(g);
            }
            // What is not drawn: an empty box with a dotted edge, unlike white.
            p.setPen(QPen(QColor(64, 64, 64), u * 0.75, line.hollow ? Qt::DotLine : Qt::SolidLine));
            p.drawRect(mark);
            x = mark.right() + 4 * u;
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(x, y, area.right() - x, kRowHeight * u), Qt::AlignLeft | Qt::AlignVCenter,
                   line.text);
        y += kRowHeight * u;
    }
}

map_canvas::Decorations decorationsOf(const mv::ViewerForm& f, const PageOptions& o) {
    return {o.scaleBar, o.northArrow, map::systemInfo(f.Map1.MapSystem()).metresPerUnit,
            map_canvas::occupiedPixels(f.Map1, f.Map1.view)};
}

void paintFrame(QPainter& p, const PageLayout& l, const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    auto scaled = [u](const QRectF& r) { return QRectF(r.topLeft() * u, r.size() * u); };
    if (!l.title.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(16 * u))));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(scaled(l.title), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(o.title));
    }
    if (!l.legend.isEmpty()) paintLegend(p, f, scaled(l.legend), u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(128, 128, 128), u));
    p.drawRect(scaled(l.map));
}

// The points of a layer as rectangles: each run of pixels of one colour,
// row by row, joined with the same runs of the rows below it.
void paintPointsAsRectangles(QPainter& p, const map::Layer& layer, const map::Viewport& v) {
    QImage pixels(v.Width(), v.Height(), QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    map_canvas::paintLayer(pixels, layer, v);
    // Open rectangles by (left, width, colour): their top and height so far.
    using Key = std::tuple<int, int, QRgb>;
    std::map<Key, std::pair<int, int>> open, next;
    std::map<QRgb, std::vector<QRect>> done;
    for (int y = 0; y <= pixels.height(); ++y) {
        next.clear();
        if (y < pixels.height()) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width();) {
                const QRgb c = line[x];
                int end = x + 1;
                while (end < pixels.width() && line[end] == c) ++end;
                if (qAlpha(c) != 0) {
                    const Key k{x, end - x, c};
                    const auto it = open.find(k);
                    if (it != open.end()) {
                        next[k] = {it->second.first, it->second.second + 1};
                        open.erase(it);
                    } else {
                        next[k] = {y, 1};
                    }
                }
                x = end;
            }
        }
        for (const auto& [k, tall] : open)
            done[std::get<2>(k)].push_back(QRect(std::get<0>(k), tall.first, std::get<1>(k), tall.second));
        open.swap(next);
    }
    p.setPen(Qt::NoPen);
    for (const auto& [color, rects] : done) {
        p.setBrush(QColor::fromRgb(color));
        p.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
}

QPointF toPixel(const map::Viewport& v, const map::Point& m) {
    const map::Point px = v.MapToPixel(m);
    return {px.x, px.y};
}

Rgb colorAt(const std::vector<Rgb>& perShape, long i, Rgb fallback) {
    return i >= 0 && i < static_cast<long>(perShape.size()) ? perShape[static_cast<std::size_t>(i)]
                                                            : fallback;
}

void paintShapesAsPaths(QPainter& p, const map::Layer& layer, const map::Viewport& v) {
    const map::Shapefile& sf = *layer.shapefile;
    for (long i = 0; i < sf.NumShapes(); ++i) {
        const map::Shape shape = sf.ShapeByIndex(i);
        const QColor fill = toQColor(colorAt(layer.shapeFillColors, i, layer.fillColor));
        const QColor line = toQColor(colorAt(layer.shapeLineColors, i, layer.lineColor));
        QPen pen(line, 1);
        pen.setCosmetic(false);
        if (shape.kind == map::ShapeKind::Polygon) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (const auto& ring : shape.parts) {
                QPolygonF poly;
                for (const map::Point& pt : ring) poly << toPixel(v, pt);
                path.addPolygon(poly);
                path.closeSubpath();
            }
            p.setPen(pen);
            p.setBrush(fill);
            p.drawPath(path);
        } else if (shape.kind == map::ShapeKind::Polyline) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (const auto& part : shape.parts) {
                QPolygonF poly;
                for (const map::Point& pt : part) poly << toPixel(v, pt);
                p.drawPolyline(poly);
            }
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            for (const auto& part : shape.parts)
                for (const map::Point& pt : part)
                    p.drawRect(QRectF(toPixel(v, pt) - QPointF(1.5, 1.5), QSizeF(3, 3)));
        }
    }
}

void paintImageAsPicture(QPainter& p, const map::RgbImage& image, const map::Viewport& v) {
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            line[x] = image.noDataColor && c == *image.noDataColor ? qRgba(0, 0, 0, 0) : kit::toQRgb(c);
        }
    }
    const QRectF target(toPixel(v, {image.extents.xMin, image.extents.yMax}),
                        toPixel(v, {image.extents.xMax, image.extents.yMin}));
    p.drawImage(target, picture);
}

}  // namespace

PageLayout pageLayout(const mv::ViewerForm& f, const PageOptions& o) {
    PageLayout l;
    const double w = f.Map1.view.Width(), h = f.Map1.view.Height();
    const double titleH = o.title.empty() ? 0 : kTitleHeight;
    const std::vector<LegendLine> lines = o.legend ? legendLines(f) : std::vector<LegendLine>{};
    double legendWidth = kNarrowestLegend;
    if (o.legend) {
        QFont font;
        font.setPixelSize(11);
        for (const LegendLine& line : lines) {
            font.setBold(line.entry);
            const double mark = line.swatch ? 16 : line.strip.empty() ? 0 : 40;
            legendWidth = std::max(legendWidth, (line.entry ? 0 : kIndent) + mark +
                                                    QFontMetricsF(font).horizontalAdvance(line.text) + 4);
        }
        legendWidth = std::min(legendWidth, kWidestLegend);
    }
    if (!o.title.empty())
        l.title = QRectF(kMargin, kMargin, w + (o.legend ? legendWidth + kMargin : 0), titleH);
    l.map = QRectF(kMargin, kMargin + titleH + (titleH > 0 ? kMargin / 2 : 0), w, h);
    double bottom = l.map.bottom();
    if (o.legend) {
        const double rows = static_cast<double>(lines.size());
        l.legend =
            QRectF(l.map.right() + kMargin, l.map.top(), legendWidth, std::max(rows * kRowHeight, 1.0));
        bottom = std::max(bottom, l.legend.bottom());
    }
    const double right = o.legend ? l.legend.right() : l.map.right();
    l.page =
        QSize(static_cast<int>(std::ceil(right + kMargin)), static_cast<int>(std::ceil(bottom + kMargin)));
    return l;
}

QImage renderPage(const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    const PageLayout l = pageLayout(f, o);
    QImage page(static_cast<int>(std::lround(l.page.width() * u)),
                static_cast<int>(std::lround(l.page.height() * u)), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintPageVectors(p, f, o);
    return page;
}

void paintPageVectors(QPainter& p, const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    const PageLayout l = pageLayout(f, o);
    const map::Viewport& v = f.Map1.view;
    p.save();
    p.fillRect(QRectF(0, 0, l.page.width() * u, l.page.height() * u), Qt::white);
    // The map in its own pixels, scaled to the page.
    p.save();
    p.translate(l.map.topLeft() * u);
    p.scale(u, u);
    p.setClipRect(QRectF(0, 0, v.Width(), v.Height()));
    p.setRenderHint(QPainter::Antialiasing, false);
    std::vector<const std::vector<map::MapLabel>*> labels;
    for (const map::Layer& layer : f.Map1.layers()) {
        if (!layer.visible) continue;
        if (layer.image) paintImageAsPicture(p, *layer.image, v);
        else if (layer.shapefile && layer.pointLayer) paintPointsAsRectangles(p, layer, v);
        else if (layer.shapefile) paintShapesAsPaths(p, layer, v);
        if (!layer.labels.empty()) labels.push_back(&layer.labels);
    }
    if (!labels.empty()) {
        QFont font;
        font.setPixelSize(QFontInfo(QFont()).pixelSize());  // the screen's size, scaled with the map
        map_canvas::paintLabels(p, QSize(v.Width(), v.Height()), v, labels, font);
    }
    p.restore();
    map_canvas::paintDecorations(p, v, QRectF(l.map.topLeft() * u, l.map.size() * u), decorationsOf(f, o), u);
    paintFrame(p, l, f, o);
    p.restore();
}

}  // namespace tarvel::gui::map_export
