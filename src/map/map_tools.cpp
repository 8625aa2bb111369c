/*
 * Turns a finished or ongoing mouse drag into a viewport change, a select box or drawing hints.
 * toolFor maps the cursor mode to one shared tool; rubberBand and panOffset only report what to
 * draw, while release alone alters the Viewport. Tools that override neither hint inherit the base
 * answers: no box and a zero offset.
 */
#include "map/map_tools.h"

#include <algorithm>
#include <cmath>

namespace tarvel::map {

bool MouseDrag::isClick() const {
    // Both axes must stay under 3 pixels: a move of (2, 2) is a click, (3, 0) is already a drag.
    return std::abs(to.x - from.x) < kDragThreshold && std::abs(to.y - from.y) < kDragThreshold;
}

Extents MouseDrag::box() const {
    return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
}

std::optional<Extents> MapTool::rubberBand(const MouseDrag&) const { return std::nullopt; }

Point MapTool::panOffset(const MouseDrag&) const { return {}; }

namespace {

// A drag that is not a click draws its box while it lasts.
std::optional<Extents> boxWhileDragging(const MouseDrag& drag) {
    if (drag.isClick()) return std::nullopt;
    return drag.box();
}

class ZoomInTool : public MapTool {
public:
    std::optional<SelectBox> release(Viewport& view, const MouseDrag& drag) const override {
        if (drag.isClick()) {
            // The factor is 1 / 0.7, about 1.43; zooming out uses 1 / 1.3, about 0.77, so the two
            // are not exact inverses.
            view.ZoomAbout(drag.to, 1 / (1 - kButtonZoom));
        } else {
            // Pixel y grows downwards: the box's top pixel row is its
            // largest map y.
            const Extents box = drag.box();
            const Point a = view.PixelToMap({box.xMin, box.yMin}), b = view.PixelToMap({box.xMax, box.yMax});
            // Extents takes the minimum y first, hence b.y (bottom pixel row) before a.y.
            view.ZoomToRectangle({a.x, b.y, b.x, a.y});
        }
        return std::nullopt;
    }
    std::optional<Extents> rubberBand(const MouseDrag& drag) const override { return boxWhileDragging(drag); }
};

class ZoomOutTool : public MapTool {
public:
    std::optional<SelectBox> release(Viewport& view, const MouseDrag& drag) const override {
        // There is no click test, so a drag also zooms out, about its release point.
        view.ZoomAbout(drag.to, 1 / (1 + kButtonZoom));
        return std::nullopt;
    }
};

class PanTool : public MapTool {
public:
    std::optional<SelectBox> release(Viewport& view, const MouseDrag& drag) const override {
        // Below the threshold the view stays put, even though panOffset already reported the small
        // shift.
        if (!drag.isClick()) view.PanByPixels(drag.offset().x, drag.offset().y);
        return std::nullopt;
    }
    Point panOffset(const MouseDrag& drag) const override { return drag.offset(); }
};

class SelectTool : public MapTool {
public:
    std::optional<SelectBox> release(Viewport&, const MouseDrag& drag) const override {
        if (drag.isClick()) {
            const Point p = drag.to;
            // A click at (100, 50) gives left 97, right 103, bottom 53, top 47.
            return SelectBox{p.x - kClickBoxHalf, p.x + kClickBoxHalf, p.y + kClickBoxHalf,
                             p.y - kClickBoxHalf};
        }
        const Extents box = drag.box();
        return SelectBox{box.xMin, box.xMax, box.yMax, box.yMin};
    }
    std::optional<Extents> rubberBand(const MouseDrag& drag) const override { return boxWhileDragging(drag); }
};

class NoTool : public MapTool {
public:
    std::optional<SelectBox> release(Viewport&, const MouseDrag&) const override { return std::nullopt; }
};

}  // namespace

const MapTool& toolFor(int cursorMode) {
    // Function-local statics live until program exit, so callers may keep the returned reference.
    static const ZoomInTool zoomIn;
    static const ZoomOutTool zoomOut;
    static const PanTool pan;
    static const SelectTool select;
    static const NoTool none;
    switch (cursorMode) {
        case cmZoomIn:
            return zoomIn;
        case cmZoomOut:
            return zoomOut;
        case cmPan:
            return pan;
        case cmSelection:
            return select;
        default:
            return none;
    }
}

}  // namespace tarvel::map
