#pragma once
// The viewer's map on screen: a cached picture of the map, painted again only
// when the map or the widget's size changed, and the mouse turned into the
// map's plain operations. The widget decides nothing about the view itself:
//  - a press and release within a few pixels is a click, otherwise a drag
//    from the press to the release point; both go to their handlers, which
//    do what the cursor mode says;
//  - while a drag lasts, the pan mode moves the cached picture with the
//    pointer (no redraw until the release), and the box modes draw a rubber
//    band;
//  - the wheel reports whole steps about the pointer in every mode;
//  - dropped local files (folders left out) go to the drop handler.
#include <functional>
#include <optional>

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace tarvel::gui::map_canvas {

enum class DragLook { None, Band, MovePicture };

class MapViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit MapViewWidget(QWidget* parent = nullptr);

    struct Handlers {
        std::function<QImage(QSize)> paint;           // the whole map at a pixel size
        std::function<unsigned()> revision;           // changes whenever the picture would
        std::function<DragLook()> dragLook;           // what a drag shows in the current mode
        std::function<void(QPoint)> click;
        std::function<void(QPoint, QPoint)> drag;     // press point, release point
        std::function<void(QPoint, int)> wheel;       // pointer, steps (> 0 away from the user)
        std::function<void(const QStringList&)> drop; // local file paths
        std::function<void(QSize)> resized;           // the map's new pixel size
    };
    void setHandlers(Handlers h);

    // Repaints when the map's revision moved on.
    void refresh();
    // The picture as shown now (painted first when out of date).
    const QImage& picture();
    // The picture's offset while a pan drag lasts.
    QPoint panOffset() const { return panOffset_; }

    // Pixels the pointer may move between press and release for a click.
    static constexpr int kClickSlop = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool stale() const;
    DragLook look() const { return handlers_.dragLook ? handlers_.dragLook() : DragLook::None; }

    Handlers handlers_;
    QImage cache_;
    std::optional<unsigned> paintedRevision_;
    std::optional<QPoint> pressedAt_;
    QPoint pointer_;
    QPoint panOffset_;
    bool dragging_ = false;
    int wheelRemainder_ = 0;
};

}  // namespace tarvel::gui::map_canvas
