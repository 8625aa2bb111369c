#pragma once
// The window's dialogs answered by Qt: file open and save, colour choice, and
// a message box titled "Tarvel Statistics" with an OK button.
#include <QPointer>
#include <QWidget>

#include "stats_window/form/dialogs.h"

namespace tarvel::window {

class QtDialogs : public form::Dialogs {
public:
    // The window the dialogs are centred on; may be set after construction.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> openFile(const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& filter) override;
    std::optional<Rgb> chooseColor(Rgb current) override;
    void message(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace tarvel::window
