#include "gui/map_viewer/viewer_prompts.h"

#include <algorithm>

#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>

#include "form_kit/dialogs.h"
#include "gui/kit/qt_dialogs.h"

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

void QtViewerPrompts::message(form_kit::Dialogs& dialogs, const std::string& text,
                              tarvel::map_viewer::MessageIcon icon) {
    if (!dynamic_cast<kit::QtDialogs*>(&dialogs)) {
        dialogs.message(text);
        return;
    }
    if (beforePrompt_) beforePrompt_();
    const auto shown = icon == tarvel::map_viewer::MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(shown, QString::fromUtf8(form_kit::kAppTitle), QString::fromStdString(text), QMessageBox::Ok,
                    parent_);
    box.exec();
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
