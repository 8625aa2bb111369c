/*
 * Pushes an override cursor onto Qt's stack and pops it on destruction, so nested guards must end
 * in reverse order of their creation.
 */
#include "gui/kit/cursor_guard.h"

#include <QApplication>

namespace tarvel::gui::kit {

CursorGuard::CursorGuard(Qt::CursorShape shape, bool on) : on_(on) {
    if (on_) QApplication::setOverrideCursor(shape);
}

CursorGuard::~CursorGuard() {
    if (on_) QApplication::restoreOverrideCursor();
}

NormalCursorWhileWaiting::NormalCursorWhileWaiting()
    : CursorGuard(Qt::ArrowCursor, QApplication::overrideCursor() != nullptr) {}

}  // namespace tarvel::gui::kit
