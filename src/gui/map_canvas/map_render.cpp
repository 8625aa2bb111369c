#include "gui/map_canvas/map_render.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tarvel::gui::map_canvas {

namespace {

QColor toQColor(Rgb c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
QRgb toQRgb(Rgb c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); }

Rgb colorAt(const std::vector<Rgb>& perShape, long i, Rgb fallback) {
    return i >= 0 && i < static_cast<long>(perShape.size()) ? perShape[i] : fallback;
}

// Writes a small square dot; pixels outside the image are skipped. The
// coordinate is tested before it is turned into an integer.
void dot(QImage& img, double px, double py, QRgb color) {
    const int w = img.width(), h = img.height();
    if (!(px > -kDotRadius - 1 && px < w + kDotRadius + 1 && py > -kDotRadius - 1 &&
          py < h + kDotRadius + 1))
        return;  // also rejects NaN
    const int cx = static_cast<int>(std::floor(px));
    const int cy = static_cast<int>(std::floor(py));
    const int x1 = std::max(0, cx - kDotRadius), x2 = std::min(w - 1, cx + kDotRadius);
    const int y1 = std::max(0, cy - kDotRadius), y2 = std::min(h - 1, cy + kDotRadius);
    for (int y = y1; y <= y2; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = x1; x <= x2; ++x) line[x] = color;
    }
}

bool isPointKind(map::ShapeKind k) {
    return k == map::ShapeKind::Point || k == map::ShapeKind::MultiPoint;
}

// A point layer is painted from the shapefile's point array; every other
// layer shape by shape.
void paintPointLayer(QImage& img, const map::Layer& layer, const MapTransform& t) {
    const map::Shapefile& sf = *layer.shapefile;
    const std::vector<map::Point>& pts = sf.ShapePoints();
    for (long i = 0; i < static_cast<long>(pts.size()); ++i) {
        if (sf.ShapeIsNull(i)) continue;  // a record without a point shows nothing
        const QPointF p = t.toPixel(pts[i].x, pts[i].y);
        dot(img, p.x(), p.y(), toQRgb(colorAt(layer.shapeFillColors, i, layer.fillColor)));
    }
}

void paintShapeLayer(QImage& img, const map::Layer& layer, const MapTransform& t) {
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const map::Shapefile& sf = *layer.shapefile;
    for (long i = 0; i < sf.NumShapes(); ++i) {
        const map::Shape shape = sf.ShapeByIndex(i);
        const QColor fill = toQColor(colorAt(layer.shapeFillColors, i, layer.fillColor));
        const QColor line = toQColor(colorAt(layer.shapeLineColors, i, layer.lineColor));
        if (shape.kind == map::ShapeKind::Polygon) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);  // inner rings are holes
            for (const auto& ring : shape.parts) {
                QPolygonF poly;
                for (const map::Point& p : ring) poly << t.toPixel(p.x, p.y);
                path.addPolygon(poly);
                path.closeSubpath();
            }
            painter.setPen(QPen(line, 1));
            painter.setBrush(fill);
            painter.drawPath(path);
        } else if (shape.kind == map::ShapeKind::Polyline) {
            painter.setPen(QPen(line, 1));
            for (const auto& part : shape.parts) {
                QPolygonF poly;
                for (const map::Point& p : part) poly << t.toPixel(p.x, p.y);
                painter.drawPolyline(poly);
            }
        } else if (isPointKind(shape.kind)) {
            painter.end();
            for (const auto& part : shape.parts)
                for (const map::Point& p : part) {
                    const QPointF px = t.toPixel(p.x, p.y);
                    dot(img, px.x(), px.y(), fill.rgb());
                }
            painter.begin(&img);
        }
    }
}

}  // namespace

MapTransform fitExtents(const map::Extents& e, QSize size, int margin) {
    MapTransform t;
    const double w = std::max(1, size.width() - 2 * margin);
    const double h = std::max(1, size.height() - 2 * margin);
    const double ew = e.xMax - e.xMin, eh = e.yMax - e.yMin;
    if (ew > 0 && eh > 0) t.scale = std::min(w / ew, h / eh);
    else if (ew > 0) t.scale = w / ew;
    else if (eh > 0) t.scale = h / eh;
    else t.scale = 1;
    if (!std::isfinite(t.scale) || t.scale <= 0) t.scale = 1;
    // Centre the extents: the map's centre goes to the image's centre.
    t.x0 = (e.xMin + e.xMax) / 2;
    t.y0 = (e.yMin + e.yMax) / 2;
    t.offsetX = size.width() / 2.0;
    t.offsetY = size.height() / 2.0;
    return t;
}

QImage renderMap(const map::MapModel& model, QSize size, QColor background) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(background);
    const MapTransform t = fitExtents(model.FullExtents(), img.size(), kMapMargin);
    for (const map::Layer& layer : model.layers()) {
        if (!layer.visible || !layer.shapefile) continue;
        if (layer.pointLayer) paintPointLayer(img, layer, t);
        else paintShapeLayer(img, layer, t);
    }
    return img;
}

}  // namespace tarvel::gui::map_canvas
