#pragma once
// A picture box on screen: a sunken frame whose inside shows a picture box's
// drawing list in its user frame. The drawing is replayed into a cached image
// only when the list or the size changes. Child widgets (the line-box strips
// of the plots) may sit on top of it.
#include <QFrame>
#include <QImage>

#include "form_kit/picture_box.h"

namespace tarvel::gui::kit {

class PictureBoxWidget : public QFrame {
    Q_OBJECT
public:
    explicit PictureBoxWidget(const form_kit::PictureBox& box, QWidget* parent = nullptr);

    // Schedules a repaint when the drawing list changed since the last paint.
    void refresh();

    // The inside of the frame as it is shown, in device pixels.
    const QImage& drawing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stale() const;
    QSize deviceInnerSize() const;

    const form_kit::PictureBox& box_;
    QImage cache_;
    unsigned paintedRevision_ = 0;
};

}  // namespace tarvel::gui::kit
