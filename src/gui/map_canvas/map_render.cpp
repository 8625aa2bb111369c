#include "gui/map_canvas/map_render.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "common/run_workers.h"
#include "gui/kit/qt_color.h"
#include "gui/map_canvas/map_labels.h"

namespace tarvel::gui::map_canvas {

namespace {

using kit::toQColor;
using kit::toQRgb;

QPointF toPixel(const map::Viewport& v, const map::Point& p) {
    const map::Point px = v.MapToPixel(p);
    return {px.x, px.y};
}

Rgb colorAt(const std::vector<Rgb>& perShape, long i, Rgb fallback) {
    return i >= 0 && i < static_cast<long>(perShape.size()) ? perShape[i] : fallback;
}

// The rows [top, bottom) of the picture that one painter may write.
struct RowBand {
    int top;
    int bottom;
};

// A picture's pixels, taken once so that several painters can write rows of
// it (QImage::scanLine would detach, which is no call for several threads).
struct Pixels {
    explicit Pixels(QImage& img)
        : base(img.bits()), bytesPerLine(img.bytesPerLine()), width(img.width()), height(img.height()) {}
    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(base + y * bytesPerLine); }
    uchar* base;
    qsizetype bytesPerLine;
    int width;
    int height;
};

// Writes a small square dot; pixels outside the image or the band are
// skipped. The coordinate is tested before it is turned into an integer.
void dot(const Pixels& img, double px, double py, QRgb color, RowBand band) {
    const int w = img.width, h = img.height;
    if (!(px > -kDotRadius - 1 && px < w + kDotRadius + 1 && py > -kDotRadius - 1 && py < h + kDotRadius + 1))
        return;  // also rejects NaN
    const int cx = static_cast<int>(std::floor(px));
    const int cy = static_cast<int>(std::floor(py));
    const int x1 = std::max(0, cx - kDotRadius), x2 = std::min(w - 1, cx + kDotRadius);
    const int y1 = std::max(band.top, cy - kDotRadius), y2 = std::min(band.bottom - 1, cy + kDotRadius);
    for (int y = y1; y <= y2; ++y) {
        QRgb* line = img.row(y);
        for (int x = x1; x <= x2; ++x) line[x] = color;
    }
}

// The one-pixel square ring just outside a dot: the outline of a point
// whose own line colour was set apart from its layer's (a select highlight).
void ring(const Pixels& img, double px, double py, QRgb color, RowBand band) {
    if (!(px > -kDotRadius - 2 && px < img.width + kDotRadius + 2 && py > -kDotRadius - 2 &&
          py < img.height + kDotRadius + 2))
        return;
    const int cx = static_cast<int>(std::floor(px));
    const int cy = static_cast<int>(std::floor(py));
    const int r = kDotRadius + 1;
    for (int y = cy - r; y <= cy + r; ++y) {
        if (y < band.top || y >= band.bottom) continue;
        QRgb* line = img.row(y);
        const bool edgeRow = y == cy - r || y == cy + r;
        for (int x = cx - r; x <= cx + r; ++x)
            if (x >= 0 && x < img.width && (edgeRow || x == cx - r || x == cx + r)) line[x] = color;
    }
}

bool isPointKind(map::ShapeKind k) { return k == map::ShapeKind::Point || k == map::ShapeKind::MultiPoint; }

// Below this many points a layer is painted on the calling thread alone.
constexpr long kPointsPerPainter = 100000;

// A point layer is painted from the shapefile's point array; every other
// layer shape by shape. Large layers are painted by a few threads, each
// owning a band of rows and going through the points in file order, so the
// picture is the same as one painter's: a later point still covers an
// earlier one.
void paintPointLayer(QImage& img, const map::Layer& layer, const map::Viewport& v) {
    const map::Shapefile& sf = *layer.shapefile;
    const std::vector<map::Point>& pts = sf.ShapePoints();
    // The viewport's own formula, written out so that a point off the
    // picture is passed over before anything else is looked up.
    const double halfW = v.Width() / 2.0, halfH = v.Height() / 2.0, scale = v.Scale();
    const double cx = v.Centre().x, cy = v.Centre().y;
    const double reach = kDotRadius + 2;  // the ring's reach beyond a dot's centre
    const double maxX = img.width() + reach, maxY = img.height() + reach;
    const long n = static_cast<long>(pts.size());
    const unsigned painters = static_cast<unsigned>(
        std::clamp<long>(n / kPointsPerPainter, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    const int rowsEach = (img.height() + static_cast<int>(painters) - 1) / static_cast<int>(painters);
    const Pixels pixels(img);
    runWorkers(painters, [&](unsigned w) {
        const RowBand band{static_cast<int>(w) * rowsEach,
                           std::min(img.height(), static_cast<int>(w + 1) * rowsEach)};
        // Only points whose dot or ring can reach the band are drawn by it.
        const double bandTop = band.top - reach, bandBottom = band.bottom + reach;
        for (long i = 0; i < n; ++i) {
            const double px = halfW + (pts[i].x - cx) * scale;
            const double py = halfH + (cy - pts[i].y) * scale;
            if (!(px > -reach && px < maxX && py > -reach && py < maxY)) continue;  // also NaN
            if (!(py > bandTop && py < bandBottom)) continue;
            if (sf.ShapeIsNull(i)) continue;  // a record without a point shows nothing
            const Rgb outline = colorAt(layer.shapeLineColors, i, layer.lineColor);
            if (outline != layer.lineColor) ring(pixels, px, py, toQRgb(outline), band);
            dot(pixels, px, py, toQRgb(colorAt(layer.shapeFillColors, i, layer.fillColor)), band);
        }
    });
}

void paintShapeLayer(QImage& img, const map::Layer& layer, const map::Viewport& v) {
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
                for (const map::Point& p : ring) poly << toPixel(v, p);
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
                for (const map::Point& p : part) poly << toPixel(v, p);
                painter.drawPolyline(poly);
            }
        } else if (isPointKind(shape.kind)) {
            painter.end();
            const Pixels pixels(img);
            for (const auto& part : shape.parts)
                for (const map::Point& p : part) {
                    const QPointF px = toPixel(v, p);
                    dot(pixels, px.x(), px.y(), fill.rgb(), {0, pixels.height});
                }
            painter.begin(&img);
        }
    }
}

// The first and one-past-the-last pixel whose centre lies in [a, b), within 0 .. n.
std::pair<int, int> pixelSpan(double a, double b, int n) {
    auto edge = [n](double v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5), 0.0, double(n))); };
    return {edge(a), edge(b)};
}

// An image layer: each pixel whose centre falls inside the layer's extents
// takes the colour of the image pixel under that centre; no-data pixels
// leave what is below.
void paintImageLayer(QImage& img, const map::RgbImage& image, const map::Viewport& v) {
    const map::Point topLeft = v.MapToPixel({image.extents.xMin, image.extents.yMax});
    const map::Point bottomRight = v.MapToPixel({image.extents.xMax, image.extents.yMin});
    if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y) || !std::isfinite(bottomRight.x) ||
        !std::isfinite(bottomRight.y))
        return;
    const auto [x1, x2] = pixelSpan(topLeft.x, bottomRight.x, img.width());
    const auto [y1, y2] = pixelSpan(topLeft.y, bottomRight.y, img.height());
    const double cellW = (bottomRight.x - topLeft.x) / image.width;
    const double cellH = (bottomRight.y - topLeft.y) / image.height;
    for (int y = y1; y < y2; ++y) {
        const int row = std::clamp(static_cast<int>((y + 0.5 - topLeft.y) / cellH), 0, image.height - 1);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = x1; x < x2; ++x) {
            const int col = std::clamp(static_cast<int>((x + 0.5 - topLeft.x) / cellW), 0, image.width - 1);
            const Rgb c = image.pixels[static_cast<std::size_t>(row) * image.width + col];
            if (image.noDataColor && c == *image.noDataColor) continue;
            line[x] = toQRgb(c);
        }
    }
}

}  // namespace

map::Viewport fullExtentsViewport(const map::MapModel& model, QSize size) {
    map::Viewport v(size.width(), size.height());
    v.FitExtents(model.FullExtents(), kMapMargin);
    return v;
}

QImage renderMap(const map::MapModel& model, const map::Viewport& viewport, QColor background) {
    QImage img(viewport.Width(), viewport.Height(), QImage::Format_RGB32);
    img.fill(background);
    for (const map::Layer& layer : model.layers())
        if (layer.visible) paintLayer(img, layer, viewport);
    return img;
}

void paintLayer(QImage& img, const map::Layer& layer, const map::Viewport& viewport) {
    if (layer.image) paintImageLayer(img, *layer.image, viewport);
    else if (!layer.shapefile) return;
    else if (layer.pointLayer) paintPointLayer(img, layer, viewport);
    else paintShapeLayer(img, layer, viewport);
}

QImage renderMapWithLabels(const map::MapModel& model, const map::Viewport& viewport, QColor background) {
    QImage img = renderMap(model, viewport, background);
    std::vector<const std::vector<map::MapLabel>*> sets;
    for (const map::Layer& layer : model.layers())
        if (layer.visible && !layer.labels.empty()) sets.push_back(&layer.labels);
    if (!sets.empty()) paintLabels(img, viewport, sets);
    return img;
}

}  // namespace tarvel::gui::map_canvas
