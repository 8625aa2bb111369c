#pragma once
// The window's dialogs answered by Qt: file open and save, colour choice, and
// a message box titled "Tarvel Statistics" with an OK button.
#include <functional>

#include <QPointer>
#include <QWidget>

#include "forms/form_kit/dialogs.h"

namespace tarvel::gui::kit {

class QtDialogs : public form_kit::Dialogs {
public:
    // The window the dialogs are centred on; may be set after construction.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    // Runs before each dialog opens: the window shows what the procedure has
    // written so far, as live controls would, while the dialog waits.
    void setBeforeDialog(std::function<void()> refresh) { beforeDialog_ = std::move(refresh); }

    std::optional<std::string> openFile(const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& filter) override;
    std::optional<Rgb> chooseColor(Rgb current) override;
    void message(const std::string& text) override;

private:
    void prepare() const {
        if (beforeDialog_) beforeDialog_();
    }

    QPointer<QWidget> parent_;
    std::function<void()> beforeDialog_;
};

}  // namespace tarvel::gui::kit
