#pragma once
// A map page: the viewer's map as its view shows it, with the legend of the
// layers that show (visible, and not wholly under a grid above them) beside
// it, the scale bar and north arrow on it, and an optional title above; or
// the same on a sheet of paper (PageOptions::page). Laid out in screen pixels (96 to the inch) and drawn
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

#include "forms/map_viewer/page_choice.h"
#include "forms/map_viewer/viewer_form.h"
#include "map/viewport.h"

namespace tarvel::gui::map_export {

struct PageOptions {
    double dpi = 96;
    std::string title;  // none when empty
    bool scaleBar = true;
    bool northArrow = true;
    bool legend = true;
    // The window's shape, or a sheet: the map then fills it inside the
    // margins at a round scale, under a title block (the title wrapped, the
    // date, the layers' names, the coordinate system and the scale).
    tarvel::map_viewer::PageChoice page;
    std::string date;  // the title block's; empty: today's (SOURCE_DATE_EPOCH when set)
};

struct PageLayout {
    QSize page;     // screen pixels
    QRectF map;     // the map's place on the page, screen pixels
    QRectF legend;  // empty without a legend
    QRectF title;   // empty without a title
    // What the map shows: the viewer's view, or on a sheet the same centre
    // at the scale that fits the view's extents into `map`.
    map::Viewport view;
    // A sheet's: its size and the side it lies on, the title's font size
    // (made smaller until the title takes at most a third of the sheet) and
    // the title block's lines below the title.
    bool sheet = false, landscape = false;
    int titlePixels = 16;
    QString titleText;
    QRectF info;
    QString infoText;
};

PageLayout pageLayout(const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);

// The page as a picture of page size x dpi / 96 pixels, drawn as the
// vectors below are.
QImage renderPage(const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);
// The page drawn as vectors on `p`, whose units are pixels at `o.dpi`.
void paintPageVectors(QPainter& p, const tarvel::map_viewer::ViewerForm& f, const PageOptions& o);

// `text` without the characters XML 1.0 cannot carry (controls other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates), so
// that an SVG or a PDF's metadata stays readable.
QString xmlSafe(const QString& text);

}  // namespace tarvel::gui::map_export
