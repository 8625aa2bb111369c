#pragma once
// Painting a map model into an image: layers bottom first, the full extents
// fitted into the image with the same scale on both axes and centred.
// Points are small dots in each shape's fill colour, written straight into
// the image so that a million of them paint in milliseconds; lines and
// polygons go through QPainter.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include "map_component/map_model.h"

namespace tarvel::gui::map_canvas {

// Map coordinates to pixels: px = offsetX + (x - x0) * scale,
// py = offsetY + (y0 - y) * scale (y grows upwards on the map).
struct MapTransform {
    double scale = 1, offsetX = 0, offsetY = 0, x0 = 0, y0 = 0;
    QPointF toPixel(double x, double y) const {
        return {offsetX + (x - x0) * scale, offsetY + (y0 - y) * scale};
    }
};

// Fits `e` into an image of `size` with `margin` pixels left free on every
// side. A zero-width or zero-height extent is centred at the other axis' scale;
// a single point at the image's centre.
MapTransform fitExtents(const map::Extents& e, QSize size, int margin);

inline constexpr int kMapMargin = 4;   // free pixels around the extents
inline constexpr int kDotRadius = 1;   // a point is a (2r+1) x (2r+1) square

QImage renderMap(const map::MapModel& model, QSize size, QColor background);

}  // namespace tarvel::gui::map_canvas
