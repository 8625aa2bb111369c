/*
 * Puts the viewer's questions to the user and holds the calling procedure until they are answered.
 * Waits for a frame share one list, whose entries point to event loops on the stacks of the calls
 * that wait. continuePressed and endAllWaits only tell loops to exit; each call removes its own
 * entry once its loop has returned. Progress runs apart from this as begin, report and end around
 * a single dialog.
 */
#include "gui/map_viewer/viewer_prompts.h"

#include <algorithm>

#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "forms/form_kit/dialogs.h"
#include "gui/map_viewer/page_dialog.h"
#include "gui/kit/cursor_guard.h"
#include "gui/map_viewer/compare_dialog.h"
#include "gui/kit/qt_dialogs.h"

namespace tarvel::gui::map_viewer {

std::optional<std::string> QtViewerPrompts::inputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText) {
    if (beforePrompt_) beforePrompt_();
    kit::NormalCursorWhileWaiting cursor;
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, QString::fromStdString(title), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
    // OK on an empty field gives an empty string, which callers can tell from Cancel's nullopt.
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

std::optional<tarvel::map_viewer::CompareChoice> QtViewerPrompts::chooseComparison(
    const tarvel::map_viewer::CompareOffer& offer) {
    if (beforePrompt_) beforePrompt_();
    kit::NormalCursorWhileWaiting cursor;
    return runCompareDialog(parent_, offer);
}

std::optional<tarvel::map_viewer::PageChoice> QtViewerPrompts::choosePage(
    const tarvel::map_viewer::PageChoice& offered) {
    if (beforePrompt_) beforePrompt_();
    kit::NormalCursorWhileWaiting cursor;
    return runPageDialog(parent_, offered);
}

void QtViewerPrompts::message(form_kit::Dialogs& dialogs, const std::string& text,
                              tarvel::map_viewer::MessageIcon icon) {
    // Other dialogs get the text before the callback would run, and the icon is dropped.
    if (!dynamic_cast<kit::QtDialogs*>(&dialogs)) {
        dialogs.message(text);
        return;
    }
    if (beforePrompt_) beforePrompt_();
    const auto shown =
        icon == tarvel::map_viewer::MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(shown, QString::fromUtf8(form_kit::kAppTitle), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    kit::NormalCursorWhileWaiting cursor;
    box.exec();
}

void QtViewerPrompts::waitForContinue(tarvel::map_viewer::ViewerForm&, form_kit::Frame& frame) {
    // A hidden frame offers no "Continue" to end the loop.
    if (!frame.visible) return;
    if (beforePrompt_) beforePrompt_();
    QEventLoop loop;
    waits_.push_back({&frame, &loop});
    {
        // The work before and after the wait may run under the busy cursor;
        // the wait for the user does not.
        kit::NormalCursorWhileWaiting cursor;
        loop.exec();
    }
    // Found by loop, not by frame, because nested waits may share a frame. With waits A and then B
    // inside it, B's entry goes first and leaves A, so the callback below runs once, after A.
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [&](const Wait& w) { return w.loop == &loop; }),
                 waits_.end());
    if (waits_.empty() && onLastWaitEnded_) onLastWaitEnded_();
}

namespace {
// Steps of the bar, and how often the window's events are handled while
// the work reports.
constexpr int kProgressSteps = 1000;
constexpr int kEventsEveryMs = 30;
}  // namespace

void QtViewerPrompts::beginProgress(const std::string& text) {
    if (beforePrompt_) beforePrompt_();
    // A dialog left by an earlier begin without an end is replaced; deleting null does nothing.
    delete progress_;
    progress_ = new QProgressDialog(QString::fromStdString(text), QStringLiteral("Cancel"), 0, kProgressSteps,
                                    parent_);
    progress_->setWindowTitle(QString::fromUtf8(form_kit::kAppTitle));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(300);
    // Otherwise reaching 1000 would reset and hide the dialog before endProgress.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    sinceEvents_.start();
}

bool QtViewerPrompts::reportProgress(double done) {
    if (!progress_) return true;
    // Reports inside the 30 ms leave the bar as it is; one that counts turns 0.25 into step 250.
    if (sinceEvents_.elapsed() >= kEventsEveryMs) {
        // setValue of a modal dialog handles the window's events (paints
        // included) and shows the dialog once the work has lasted a moment.
        progress_->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * kProgressSteps));
        sinceEvents_.restart();
    }
    // Handling events may have destroyed the dialog along with its parent, so the pointer is
    // tested again; the work is then told to stop.
    return progress_ && !progress_->wasCanceled();
}

void QtViewerPrompts::endProgress() {
    if (!progress_) return;
    progress_->hide();
    progress_->deleteLater();
    // Cleared at once, as deleteLater acts only later; a further report finds no dialog and lets
    // the work go on.
    progress_ = nullptr;
}

void QtViewerPrompts::continuePressed(form_kit::Frame& frame) {
    for (const Wait& w : waits_)
        if (w.frame == &frame) w.loop->exit();
}

// Each wait returns just as after "Continue", so its caller sees no difference.
void QtViewerPrompts::endAllWaits() {
    for (const Wait& w : waits_) w.loop->exit();
}

}  // namespace tarvel::gui::map_viewer
