#pragma once
// Painting a map model into an image through a viewport: layers bottom
// first, each at the pixels the viewport gives its map coordinates.
// Points are small dots in each shape's fill colour, written straight into
// the image so that a million of them paint in milliseconds; lines and
// polygons go through QPainter.
#include <QColor>
#include <QImage>
#include <QSize>

#include "map/map_model.h"
#include "map/viewport.h"

namespace tarvel::gui::map_canvas {

inline constexpr int kMapMargin = 4;  // free pixels around the full extents
inline constexpr int kDotRadius = 1;  // a point is a (2r+1) x (2r+1) square

// A viewport of `size` showing the model's full extents with kMapMargin free
// pixels around them: the view of a field map.
map::Viewport fullExtentsViewport(const map::MapModel& model, QSize size);

// An image of the viewport's pixel size.
QImage renderMap(const map::MapModel& model, const map::Viewport& viewport, QColor background);

// Paints one layer as renderMap paints it (points written straight into
// the image's pixels).
void paintLayer(QImage& img, const map::Layer& layer, const map::Viewport& viewport);

// The viewer's map: renderMap, then the labels of the visible layers, bottom
// layer first, culled where they would overlap.
QImage renderMapWithLabels(const map::MapModel& model, const map::Viewport& viewport, QColor background);

}  // namespace tarvel::gui::map_canvas
