#include "gui/picture_export/picture.h"

#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace tarvel::gui::picture_export {

bool Picture::SaveAsBitmapFile(const std::string& name) const {
    if (bitmap_.isNull() || name.empty()) return false;
    // The format is named, so the writer never guesses it from the extension.
    // Written to a temporary file that replaces the named one only when
    // complete, so a failed write leaves no half-written file (nor spoils an
    // existing one).
    QSaveFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, "BMP");
    if (writer.write(bitmap_) && file.commit()) return true;
    file.cancelWriting();
    return false;
}

std::unique_ptr<Picture> CreateBitmapPicture(QImage hBmp) {
    if (hBmp.isNull()) return nullptr;
    return std::make_unique<Picture>(std::move(hBmp));
}

}  // namespace tarvel::gui::picture_export
