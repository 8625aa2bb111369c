#pragma once
// The one cursor guard: sets the application's override cursor for as long
// as the guard lives (when `on`), and restores the one before it.
#include <QCursor>

namespace tarvel::gui::kit {

class CursorGuard {
public:
    CursorGuard(Qt::CursorShape shape, bool on);
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    bool on_;
};

}  // namespace tarvel::gui::kit
