#pragma once
// The viewer's map on screen: a cached picture of the map, painted again only
// when the map or the widget's size changed, and the mouse handed on to the
// map's plain operations, which decide what the cursor mode does. While a
// drag lasts the widget shows what those operations report: the cached
// picture moved by the pan offset (no redraw until the release), or the
// rubber band over it. The wheel is reported in whole steps about the
// pointer; dropped local files (folders left out) go to the drop handler.
// While the window is being resized the old picture stays shown; the map
// takes its new size, and is painted once, when the resizing has settled.
#include <functional>
#include <optional>

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace tarvel::gui::map_canvas {

class MapViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit MapViewWidget(QWidget* parent = nullptr);

    struct Handlers {
        std::function<QImage(QSize)> paint;                         // the whole map at a pixel size
        std::function<unsigned()> revision;                         // changes whenever the picture would
        std::function<void(QPoint)> mouseDown, mouseMove, mouseUp;  // left button
        std::function<QPoint()> panOffset;                          // how far the picture is moved now
        std::function<std::optional<QRect>()> rubberBand;
        std::function<void(QPoint, int)> wheel;        // pointer, steps (> 0 away from the user)
        std::function<void(const QStringList&)> drop;  // local file paths
        std::function<void(QSize)> resized;            // the map's new pixel size
        std::function<void(QPoint)> hover;             // the pointer moved, no button held
        std::function<void()> leave;                   // the pointer left the map
    };
    void setHandlers(Handlers h);

    // Repaints when the map's revision moved on.
    void refresh();
    // The picture as shown now (painted first when out of date).
    const QImage& picture();
    // How many times the map was painted, for telling a moved picture from a redraw.
    int paintCount() const { return paintCount_; }
    // A resize waiting for the resizing to settle; finishResize hands it on now.
    bool resizePending() const { return resizePending_; }
    void finishResize();
    // Quiet time after the last resize step before the map takes the new size.
    static constexpr int kResizeSettleMs = 150;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool stale() const;

    Handlers handlers_;
    QImage cache_;
    std::optional<unsigned> paintedRevision_;
    bool pressed_ = false;
    int wheelRemainder_ = 0;
    int paintCount_ = 0;
    bool resizePending_ = false;
    QTimer resizeTimer_;
};

}  // namespace tarvel::gui::map_canvas
