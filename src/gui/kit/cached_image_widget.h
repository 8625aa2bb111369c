#pragma once
// A widget that shows an image painted from some content (a drawing list, a
// map model) and keeps it: the image is painted again only when the content's
// revision, the content itself or the widget's inner size changed. The image
// is painted in device pixels, so a scaled screen shows it sharp. A frame
// style set on the widget is drawn around the image.
#include <optional>

#include <QFrame>
#include <QImage>

namespace tarvel::gui::kit {

class CachedImageWidget : public QFrame {
public:
    // Schedules a repaint when the image is out of date.
    void refresh();

    // The image as it is (or would be) shown at the widget's current size.
    const QImage& image();

protected:
    explicit CachedImageWidget(QWidget* parent);

    // The content's revision; a change makes the image out of date.
    virtual unsigned contentRevision() const = 0;
    // Paints the content into an image of `deviceSize` pixels.
    virtual QImage paintContent(QSize deviceSize) const = 0;
    // The content was replaced: the image is out of date whatever the revision.
    void contentReplaced();

    void paintEvent(QPaintEvent* event) override;

private:
    bool stale() const;
    QSize deviceInnerSize() const;

    QImage cache_;
    std::optional<unsigned> paintedRevision_;
};

}  // namespace tarvel::gui::kit
