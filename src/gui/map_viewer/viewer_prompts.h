#pragma once
// The viewer's prompts answered by Qt: the text-input box, and the wait for a
// choice frame's "Continue" as a nested event loop. Each wait runs its own
// loop; when "Continue" hides a frame every loop waiting on that frame is
// told to end, and since an outer loop can only return after the inner ones,
// the most recently started wait resumes first. While a prompt waits for the
// user the ordinary cursor shows, not the busy one of the work around it.
// Messages of the viewer show their icon.
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "forms/map_viewer/viewer_form.h"

class QEventLoop;
class QProgressDialog;

namespace tarvel::gui::map_viewer {

class QtViewerPrompts : public tarvel::map_viewer::ViewerPrompts {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void waitForContinue(tarvel::map_viewer::ViewerForm& form, form_kit::Frame& frame) override;
    // With Qt's dialogs a message box with its icon, titled as every message;
    // other dialogs (a script) get the text as their message.
    void message(form_kit::Dialogs& dialogs, const std::string& text,
                 tarvel::map_viewer::MessageIcon icon) override;

    // A progress dialog with Cancel, modal to the window; the window keeps
    // repainting while the work reports.
    void beginProgress(const std::string& text) override;
    bool reportProgress(double done) override;
    void endProgress() override;
    // "Compare Layers": its dialog, modal to the window.
    std::optional<tarvel::map_viewer::CompareChoice> chooseComparison(
        const tarvel::map_viewer::CompareOffer& offer) override;
    // "Export Map"'s page: its dialog, modal to the window.
    std::optional<tarvel::map_viewer::PageChoice> choosePage(
        const tarvel::map_viewer::PageChoice& offered) override;

    // Ends the waits on `frame`, which its "Continue" has just hidden.
    void continuePressed(form_kit::Frame& frame) override;
    // Ends every wait (the window is going away).
    void endAllWaits();
    int waiting() const { return static_cast<int>(waits_.size()); }
    // Runs before a prompt or a wait: the window shows what the procedure
    // has written so far (the frame that waits among it).
    void setBeforePrompt(std::function<void()> f) { beforePrompt_ = std::move(f); }
    // Runs when the last wait has returned.
    void setOnLastWaitEnded(std::function<void()> f) { onLastWaitEnded_ = std::move(f); }

private:
    struct Wait {
        form_kit::Frame* frame;
        QEventLoop* loop;
    };
    QPointer<QWidget> parent_;
    std::vector<Wait> waits_;
    std::function<void()> onLastWaitEnded_;
    std::function<void()> beforePrompt_;
    QPointer<QProgressDialog> progress_;
    QElapsedTimer sinceEvents_;
};

}  // namespace tarvel::gui::map_viewer
