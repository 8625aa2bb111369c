#include "gui/map_viewer/viewer_prompts.h"

#include <algorithm>

#include <QEventLoop>
#include <QInputDialog>

#include "form_kit/dialogs.h"

namespace tarvel::gui::map_viewer {

std::optional<std::string> QtViewerPrompts::inputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText) {
    if (beforePrompt_) beforePrompt_();
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, QString::fromStdString(title), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

void QtViewerPrompts::waitForContinue(tarvel::map_viewer::ViewerForm&, form_kit::Frame& frame) {
    if (!frame.visible) return;
    if (beforePrompt_) beforePrompt_();
    QEventLoop loop;
    waits_.push_back({&frame, &loop});
    loop.exec();
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [&](const Wait& w) { return w.loop == &loop; }),
                 waits_.end());
    if (waits_.empty() && onLastWaitEnded_) onLastWaitEnded_();
}

void QtViewerPrompts::endFinishedWaits() {
    for (const Wait& w : waits_)
        if (!w.frame->visible) w.loop->exit();
}

void QtViewerPrompts::endAllWaits() {
    for (const Wait& w : waits_) w.loop->exit();
}

}  // namespace tarvel::gui::map_viewer
