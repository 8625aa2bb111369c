#pragma once
// How the viewer's parts follow the window's size. At the start size every
// part stands where the layout puts it; a larger window gives the map its
// free width and height, the legend the free height of its column (the tab
// strip below it moves down), and the layer buttons stay along the bottom.
// The choice frames stay centred over the map. A handle between the legend
// and the map changes the legend's width. The window never shrinks below
// its start size.
#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace tarvel::gui::map_viewer {

// The handle between the legend and the map: dragging it reports how far
// the pointer moved since the last report.
class SplitterHandle : public QWidget {
public:
    explicit SplitterHandle(std::function<void(int)> moved, QWidget* parent = nullptr);

protected:
    void mousePressEvent(class QMouseEvent* e) override;
    void mouseMoveEvent(class QMouseEvent* e) override;
    void mouseReleaseEvent(class QMouseEvent* e) override;

private:
    std::function<void(int)> moved_;
    std::optional<int> lastX_;
};

class ViewerLayout {
public:
    struct Parts {
        QWidget* window = nullptr;
        QWidget* fraMaps = nullptr;
        QWidget* legend = nullptr;
        QWidget* map = nullptr;
        QWidget* tabs = nullptr;
        QWidget* fraMapL = nullptr;
        QWidget* statusLine = nullptr;      // over the bottom of the map
        QWidget* splitter = nullptr;        // between the legend and the map
        std::vector<QWidget*> overMap;      // frames shown over the map
        std::vector<QWidget*> alongBottom;  // further frames that stay along the bottom with fraMapL
    };
    // Notes every part's place as it stands now: the start layout.
    explicit ViewerLayout(Parts parts);

    QSize startSize() const { return start_; }
    // Places every part for a window of `size` (never less than the start size).
    void apply(QSize size);
    // Moves the edge between the legend and the map by `dx` pixels (kept so
    // that both stay usable), then places the parts again.
    void moveSplitter(int dx);
    int splitterOffset() const { return split_; }

private:
    struct Noted {
        QPointer<QWidget> w;
        QRect start;
    };
    Noted note(QWidget* w) const { return {w, w ? w->geometry() : QRect()}; }

    Parts parts_;
    QSize start_;
    Noted fraMaps_, legend_, map_, tabs_, fraMapL_, status_, splitter_;
    std::vector<Noted> overMap_, alongBottom_;
    int split_ = 0;
    QSize current_;
};

}  // namespace tarvel::gui::map_viewer
