/*
 * Converts twips to pixels at the primary screen's horizontal logical resolution, which serves for
 * heights too.
 */
#include "gui/map_viewer/twips.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace tarvel::gui::map_viewer {

double layoutDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

int twips(int t) { return static_cast<int>(std::lround(t * layoutDpi() / kTwipsPerInch)); }

// Each number is rounded alone: at 96 dpi left 20 and width 20 both give 1, though twips(40) gives
// 3.
QRect twipRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

void place(QWidget* child, QWidget* parent, int left, int top, int width, int height, QPoint origin) {
    child->setParent(parent);
    child->setGeometry(twipRect(left, top, width, height).translated(-origin));
}

}  // namespace tarvel::gui::map_viewer
