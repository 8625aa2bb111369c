#pragma once
// A picture object: owns the bitmap it was made from and writes it as a
// Windows bitmap file.
#include <memory>
#include <string>

#include <QImage>

namespace tarvel::gui::picture_export {

class Picture {
public:
    explicit Picture(QImage bitmap) : bitmap_(std::move(bitmap)) {}

    const QImage& bitmap() const { return bitmap_; }
    int width() const { return bitmap_.width(); }
    int height() const { return bitmap_.height(); }

    // Writes the bitmap as a .bmp file under `name` exactly as given (no
    // extension is added or required). False when it cannot be written, and
    // then `why` (when given) says why.
    bool SaveAsBitmapFile(const std::string& name, std::string* why = nullptr) const;
    // Writes the picture in the type its name ends in (in any letter case):
    // ".png" a PNG picture, ".svg" an SVG drawing holding the pixels, any
    // other name (none included) a Windows bitmap, as SaveAsBitmapFile.
    bool SaveAsFileOfItsType(const std::string& name, std::string* why = nullptr) const;

private:
    QImage bitmap_;
};

// Wraps a captured bitmap in a picture object that takes ownership of it.
// nullptr for an empty bitmap.
std::unique_ptr<Picture> CreateBitmapPicture(QImage hBmp);

}  // namespace tarvel::gui::picture_export
