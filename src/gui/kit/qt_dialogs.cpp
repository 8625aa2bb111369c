#include "gui/kit/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/kit/cursor_guard.h"
#include "gui/kit/file_filter.h"
#include "gui/kit/qt_color.h"

namespace tarvel::gui::kit {

namespace {

// A run shows the busy cursor; a dialog it opens gets the ordinary one back
// for as long as it is open.
using NormalCursorWhileOpen = NormalCursorWhileWaiting;

std::optional<std::string> answer(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::openFile(const std::string& filter) {
    prepare();
    NormalCursorWhileOpen cursor;
    return answer(
        QFileDialog::getOpenFileName(parent_, QStringLiteral("Open"), QString(), qtFileFilter(filter)));
}

std::optional<std::string> QtDialogs::saveFile(const std::string& filter) {
    prepare();
    NormalCursorWhileOpen cursor;
    // No default suffix: the name is used exactly as the user typed it.
    return answer(
        QFileDialog::getSaveFileName(parent_, QStringLiteral("Save As"), QString(), qtFileFilter(filter)));
}

std::optional<Rgb> QtDialogs::chooseColor(Rgb current) {
    prepare();
    NormalCursorWhileOpen cursor;
    const QColor chosen = QColorDialog::getColor(toQColor(current), parent_, QStringLiteral("Color"));
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

void QtDialogs::message(const std::string& text) {
    prepare();
    NormalCursorWhileOpen cursor;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(form_kit::kAppTitle), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    box.exec();
}

}  // namespace tarvel::gui::kit
