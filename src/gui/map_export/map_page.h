#pragma once
// A map page: the viewer's map as its view shows it, with the legend of the
// visible layers beside it, the scale bar and north arrow on it, and an
// optional title above. Laid out in screen pixels (96 to the inch) and drawn
// `dpi / 96` times larger, on a picture (every layer painted as on screen)
// as vectors on any painter: points, lines, polygons and texts stay shapes
// and texts, grids are drawn as images; a picture is that drawing's pixels.
//
// Points in a vector page: their squares are laid on the map's own pixel
// grid as on screen, and each run of pixels of one colour, row by row, with
// the same runs in the rows below it, becomes one rectangle. So points that
// fall on one pixel with one colour are drawn once, and a page of a million
// points stays small.
#include <string>

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include "forms/map_viewer/viewer_form.h"

namespace tarvel::gui::map_export {

struct PageOptions {
    double dpi = 96;
    std::string title;  // none when empty
    bool scaleBar = true;
    bool northArrow = true;
    bool legend = true;
};

struct PageLayout {
    QSize page;     // screen pixels
    QRectF map;     // the map's place on the page, screen pixels
    QRectF legend;  // empty without a legend
    QRectF title;   // empty without a title
};

PageLayout pageLayout(const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);

// The page as a picture of page size x dpi / 96 pixels, drawn as the
// vectors below are.
QImage renderPage(const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);
// The page drawn as vectors on `p`, whose units are pixels at `o.dpi`.
void paintPageVectors(QPainter& p, const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);

}  // namespace tarvel::gui::map_export
