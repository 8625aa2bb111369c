#include "charts/picture_export/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QString>

namespace tarvel::charts {

bool Picture::SaveAsBitmapFile(const std::string& name) const {
    if (bitmap_.isNull() || name.empty()) return false;
    // The format is named, so the writer never guesses it from the extension.
    const QString path = QString::fromStdString(name);
    const bool existed = QFileInfo::exists(path);
    QImageWriter writer(path, "BMP");
    if (writer.write(bitmap_)) return true;
    if (!existed) QFile::remove(path);  // no half-written file is left behind
    return false;
}

std::unique_ptr<Picture> CreateBitmapPicture(QImage hBmp) {
    if (hBmp.isNull()) return nullptr;
    return std::make_unique<Picture>(std::move(hBmp));
}

}  // namespace tarvel::charts
