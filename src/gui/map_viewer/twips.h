#pragma once
// Places in the viewer's layout are given in twips (1/1440 inch) relative to
// the containing control; on screen they are pixels at the screen's logical
// resolution.
#include <QRect>
#include <QWidget>

namespace tarvel::gui::map_viewer {

inline constexpr int kTwipsPerInch = 1440;

// The logical resolution used for the layout (96 when no screen is known).
double layoutDpi();
int twips(int t);  // twips to pixels, rounded
QRect twipRect(int left, int top, int width, int height);

// Makes `child` a child of `parent` at a place given in twips; `origin` (in
// pixels) is subtracted, for controls placed relative to a tab control but
// living on one of its pages.
void place(QWidget* child, QWidget* parent, int left, int top, int width, int height, QPoint origin = {});

}  // namespace tarvel::gui::map_viewer
