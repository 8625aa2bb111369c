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

// While the window waits for the user (a dialog, a choice frame's
// "Continue"), the ordinary cursor in place of a busy one that the work
// around the wait has set; nothing when no override cursor is set.
class NormalCursorWhileWaiting : public CursorGuard {
public:
    NormalCursorWhileWaiting();
};

}  // namespace tarvel::gui::kit
