/*
 * Places the viewer's parts from rectangles noted once at construction, plus how far the window
 * has grown and the splitter has moved. Each pass starts from those noted rectangles, not the
 * current ones, so repeated resizing builds up no drift. The handle only reports pointer steps;
 * moveSplitter adds a step to the stored offset and runs apply again with the last size.
 */
#include "gui/map_viewer/viewer_layout.h"

#include <algorithm>

#include <QMouseEvent>

namespace tarvel::gui::map_viewer {

namespace {

constexpr int kNarrowestLegend = 60;  // pixels
constexpr int kNarrowestMap = 120;

// Null parts are skipped, and so are those already in place.
void setPlace(QWidget* w, const QRect& r) {
    if (w && w->geometry() != r) w->setGeometry(r);
}

}  // namespace

SplitterHandle::SplitterHandle(std::function<void(int)> moved, QWidget* parent)
    : QWidget(parent), moved_(std::move(moved)) {
    setObjectName("legendSplitter");
    setCursor(Qt::SplitHCursor);
}

void SplitterHandle::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) lastX_ = qRound(e->globalPosition().x());
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* e) {
    if (!lastX_) return;
    // Global positions are used because the handle itself moves during a drag, which would shift
    // local ones.
    const int x = qRound(e->globalPosition().x());
    if (x != *lastX_ && moved_) moved_(x - *lastX_);
    lastX_ = x;
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* e) {
    mouseMoveEvent(e);
    lastX_.reset();
}

// Members initialise in declaration order, so parts_ is filled before note reads from it. The
// window must not be null.
ViewerLayout::ViewerLayout(Parts parts)
    : parts_(std::move(parts)),
      start_(parts_.window->size()),
      fraMaps_(note(parts_.fraMaps)),
      legend_(note(parts_.legend)),
      map_(note(parts_.map)),
      tabs_(note(parts_.tabs)),
      fraMapL_(note(parts_.fraMapL)),
      status_(note(parts_.statusLine)),
      splitter_(note(parts_.splitter)),
      current_(start_) {
    for (QWidget* w : parts_.overMap) overMap_.push_back(note(w));
    for (QWidget* w : parts_.alongBottom) alongBottom_.push_back(note(w));
    parts_.window->setMinimumSize(start_);
}

void ViewerLayout::apply(QSize size) {
    current_ = size.expandedTo(start_);
    const int dx = current_.width() - start_.width();
    const int dy = current_.height() - start_.height();
    // The edge between legend and map may not leave either too narrow.
    const int mapWidth = map_.start.width() + dx;
    // With a legend 200 and a map 400 wide at the start and dx 0, split_ stays within -140 and
    // 280. The clamped value is kept, so a smaller window can pull the edge back for good.
    split_ = std::clamp(split_, kNarrowestLegend - legend_.start.width(), mapWidth - kNarrowestMap);

    setPlace(fraMaps_.w, fraMaps_.start.adjusted(0, 0, dx, dy));
    setPlace(legend_.w, legend_.start.adjusted(0, 0, split_, dy));
    setPlace(splitter_.w, splitter_.start.translated(split_, 0).adjusted(0, 0, 0, dy));
    setPlace(tabs_.w, tabs_.start.translated(0, dy));
    const QRect map = map_.start.adjusted(split_, 0, dx, dy);
    setPlace(map_.w, map);
    // QRect::bottom() is top + height - 1, hence the + 1 to end flush with the map.
    setPlace(status_.w, QRect(map.left(), map.bottom() + 1 - status_.start.height(), map.width(),
                              status_.start.height()));
    setPlace(fraMapL_.w, fraMapL_.start.translated(0, dy));
    for (const Noted& n : alongBottom_) setPlace(n.w, n.start.translated(0, dy));
    // Frames over the map keep their place relative to the map's centre.
    const QPoint shift = map.center() - map_.start.center();
    for (const Noted& n : overMap_) setPlace(n.w, n.start.translated(shift));
}

void ViewerLayout::moveSplitter(int dx) {
    split_ += dx;
    apply(current_);
}

}  // namespace tarvel::gui::map_viewer
