/*
 * Writes a bitmap to disk as BMP, PNG or SVG, chosen by the last four characters of the file name.
 * Both writers refuse an empty bitmap, encode into a QSaveFile and commit it as the last step, so
 * the named file is replaced only once the content is complete. A failure returns false and puts
 * the reason into why, if the caller gave one.
 */
#include "gui/picture_export/picture.h"

#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>
#include <QSaveFile>

#include "gui/kit/saved_file.h"
#include <QString>

namespace tarvel::gui::picture_export {

namespace {

enum class FileType { Bmp, Png, Svg };

// Lowers A to Z in the last four characters before comparing, so "Map.PNG" gives Png. A name of
// fewer than four characters has an empty tail and gives Bmp.
FileType fileTypeOf(const std::string& name) {
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (tail == ".png") return FileType::Png;
    if (tail == ".svg") return FileType::Svg;
    return FileType::Bmp;
}

}  // namespace

bool Picture::SaveAsFileOfItsType(const std::string& name, std::string* why) const {
    const FileType type = fileTypeOf(name);
    if (type == FileType::Bmp) return SaveAsBitmapFile(name, why);
    auto fail = [why](const QString& reason) {
        if (why) *why = reason.toStdString();
        return false;
    };
    if (bitmap_.isNull()) return fail(QStringLiteral("the picture is empty"));
    QSaveFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (type == FileType::Png) {
        QImageWriter writer(&file, "PNG");
        if (!writer.write(bitmap_)) {
            // The reason is read before the writing is cancelled, while the file still holds the
            // state of the failed write.
            const QString reason = kit::writeFailure(file, writer.errorString());
            file.cancelWriting();
            return fail(reason);
        }
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(bitmap_.size());
        // The view box has the bitmap's size, so one unit of the drawing stands for one pixel.
        svg.setViewBox(QRect(QPoint(0, 0), bitmap_.size()));
        QPainter p;
        if (!p.begin(&svg)) {
            file.cancelWriting();
            return fail(QStringLiteral("the drawing cannot be started"));
        }
        p.drawImage(QPoint(0, 0), bitmap_);
        // The generator writes the document out when painting ends, so this must come before the
        // commit.
        p.end();
    }
    if (QString reason; !kit::commitWritten(file, reason)) return fail(reason);
    return true;
}

bool Picture::SaveAsBitmapFile(const std::string& name, std::string* why) const {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason.toStdString();
        return false;
    };
    if (bitmap_.isNull()) return fail(QStringLiteral("the picture is empty"));
    // An empty name also arrives here from SaveAsFileOfItsType, which takes it for a bitmap name.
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
    if (QString reason; !kit::commitWritten(file, reason)) return fail(reason);
    return true;
}

std::unique_ptr<Picture> CreateBitmapPicture(QImage hBmp) {
    if (hBmp.isNull()) return nullptr;
    return std::make_unique<Picture>(std::move(hBmp));
}

}  // namespace tarvel::gui::picture_export
