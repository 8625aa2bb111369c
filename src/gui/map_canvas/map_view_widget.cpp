#include "gui/map_canvas/map_view_widget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

namespace tarvel::gui::map_canvas {

namespace {

// The local files among dropped URLs; folders and remote addresses are left out.
QStringList droppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && !QFileInfo(path).isDir()) files << path;
    }
    return files;
}

}  // namespace

MapViewWidget::MapViewWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setMouseTracking(true);  // the pointer's place is read without a button held
    setMinimumSize(40, 40);
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kResizeSettleMs);
    connect(&resizeTimer_, &QTimer::timeout, this, &MapViewWidget::finishResize);
}

void MapViewWidget::setHandlers(Handlers h) {
    handlers_ = std::move(h);
    paintedRevision_.reset();
    if (handlers_.resized) handlers_.resized(size());
    update();
}

bool MapViewWidget::stale() const {
    if (resizePending_ && !cache_.isNull()) return false;  // the old picture until the resize settles
    const unsigned rev = handlers_.revision ? handlers_.revision() : 0;
    return cache_.isNull() || cache_.size() != size() || paintedRevision_ != rev;
}

void MapViewWidget::refresh() {
    if (stale()) update();
}

const QImage& MapViewWidget::picture() {
    if (stale()) {
        const QSize s = size().expandedTo(QSize(1, 1));
        if (handlers_.paint) cache_ = handlers_.paint(s);
        ++paintCount_;
        if (cache_.size() != s) {  // no painter yet, or one that ignored the size
            cache_ = QImage(s, QImage::Format_RGB32);
            cache_.fill(Qt::white);
        }
        paintedRevision_ = handlers_.revision ? handlers_.revision() : 0;
    }
    return cache_;
}

void MapViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint offset = pressed_ && handlers_.panOffset ? handlers_.panOffset() : QPoint();
    if (offset != QPoint()) {
        // The picture as it was before the drag, moved with the pointer;
        // what comes into view is blank until the release redraws.
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(offset, cache_.isNull() ? picture() : cache_);
        return;
    }
    if (resizePending_) painter.fillRect(rect(), Qt::white);  // beyond the old picture
    painter.drawImage(QPoint(0, 0), picture());
    if (pressed_ && handlers_.rubberBand)
        if (const std::optional<QRect> band = handlers_.rubberBand()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(band->normalized());
        }
}

void MapViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isVisible() || cache_.isNull()) {
        // Nothing shown yet: the map takes the size at once.
        resizePending_ = false;
        if (handlers_.resized) handlers_.resized(size());
        return;
    }
    resizePending_ = true;
    resizeTimer_.start();
}

void MapViewWidget::finishResize() {
    resizeTimer_.stop();
    if (!resizePending_) return;
    resizePending_ = false;
    if (handlers_.resized) handlers_.resized(size());
    update();
}

void MapViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    picture();  // a pan drag moves the picture as it is now
    pressed_ = true;
    if (handlers_.mouseDown) handlers_.mouseDown(event->position().toPoint());
}

void MapViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        if (handlers_.hover) handlers_.hover(event->position().toPoint());
        return;
    }
    if (handlers_.mouseMove) handlers_.mouseMove(event->position().toPoint());
    update();
}

void MapViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (handlers_.mouseUp) handlers_.mouseUp(event->position().toPoint());
    update();
}

void MapViewWidget::wheelEvent(QWheelEvent* event) {
    // A notch is 120; finer wheels add up to whole steps.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    if (steps != 0 && handlers_.wheel) handlers_.wheel(event->position().toPoint(), steps);
    event->accept();
    update();
}

void MapViewWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (handlers_.leave) handlers_.leave();
}

void MapViewWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MapViewWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MapViewWidget::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    if (handlers_.drop) handlers_.drop(files);
    update();
}

}  // namespace tarvel::gui::map_canvas
