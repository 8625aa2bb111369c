#pragma once
// A picture box on screen: a sunken frame whose inside shows a picture box's
// drawing list in its user frame. The drawing is replayed into a cached image
// only when the list or the size changes. Child widgets (the line-box strips
// of the plots) may sit on top of it.
#include <QImage>

#include "forms/form_kit/picture_box.h"
#include "gui/kit/cached_image_widget.h"

namespace tarvel::gui::kit {

class PictureBoxWidget : public CachedImageWidget {
    Q_OBJECT
public:
    explicit PictureBoxWidget(const form_kit::PictureBox& box, QWidget* parent = nullptr);

    // The inside of the frame as it is shown, in device pixels.
    const QImage& drawing() { return image(); }

protected:
    unsigned contentRevision() const override { return box_.revision(); }
    QImage paintContent(QSize deviceSize) const override;

private:
    const form_kit::PictureBox& box_;
};

}  // namespace tarvel::gui::kit
