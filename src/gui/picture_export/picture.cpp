#include "gui/picture_export/picture.h"

#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace tarvel::gui::picture_export {

bool Picture::SaveAsBitmapFile(const std::string& name, std::string* why) const {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason.toStdString();
        return false;
    };
    if (bitmap_.isNull()) return fail(QStringLiteral("the picture is empty"));
    if (name.empty()) return fail(QStringLiteral("no file name was given"));
    // The format is named, so the writer never guesses it from the extension.
    // Written to a temporary file that replaces the named one only when
    // complete, so a failed write leaves no half-written file (nor spoils an
    // existing one).
    QSaveFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    QImageWriter writer(&file, "BMP");
    if (!writer.write(bitmap_)) {
        const QString reason = writer.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

std::unique_ptr<Picture> CreateBitmapPicture(QImage hBmp) {
    if (hBmp.isNull()) return nullptr;
    return std::make_unique<Picture>(std::move(hBmp));
}

}  // namespace tarvel::gui::picture_export
