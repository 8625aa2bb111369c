#pragma once
// The scale bar and the north arrow drawn over a map: the bar as long as the
// largest round number of metres (1, 2 or 5 times a power of ten) that fits
// a quarter of the map's width, marked 0 at its start and its length at its
// end; the bar in the bottom left corner and the arrow in the top right one,
// unless the data lie there: each then takes the first corner clear of the
// data (the bar: bottom right, top left, top right; the arrow: top left,
// bottom right, bottom left), else the one that hides the least, on a white
// box then. Both are drawn with a painter, so they stay vectors
// in a vector export; `unit` is the size of one screen pixel in the
// painter's units (1 on screen, dpi / 96 in an export).
#include <vector>

#include <QPainter>
#include <QRectF>

#include "map/map_model.h"
#include "map/viewport.h"

namespace tarvel::gui::map_canvas {

struct Decorations {
    bool scaleBar = false;
    bool northArrow = false;
    double metresPerUnit = 1;  // of the map's coordinate system
    // Where the data lie, in the map's pixels: the corners are chosen clear of them.
    std::vector<QRectF> occupied;
};

// The pixel rectangles of the visible layers' extents in a view.
std::vector<QRectF> occupiedPixels(const map::MapModel& model, const map::Viewport& viewport);

// `area` is the map's rectangle in the painter's units; `viewport` the view
// drawn into it at `unit` painter units a pixel. `bottomInset` keeps the
// bar clear of something laid over the map's bottom edge.
void paintDecorations(QPainter& p, const map::Viewport& viewport, const QRectF& area, const Decorations& d,
                      double unit = 1, double bottomInset = 0);

// The bar's length in metres for a view (0 when none fits).
double scaleBarMetres(const map::Viewport& viewport, double metresPerUnit, double areaWidthPixels);

}  // namespace tarvel::gui::map_canvas
