#pragma once
// What the mouse does on the map in each cursor mode, one small tool per
// mode. A tool holds no state: the drag in progress (where the button went
// down, where the pointer is) is handed to it, and the release changes the
// view or gives the select box that the map control raises as its event.
// Pixels of the map area, y downwards.
//   zoom in   a click zooms in about the point, a dragged box zooms to it;
//   zoom out  a click zooms out about the point;
//   pan       dragging moves the map with the pointer: the drawn picture is
//             moved by panOffset() while the drag lasts, and the release
//             moves the view once;
//   select    a dragged box (rubberBand() while dragging) is the select
//             box; a click gives a box of a few pixels around the point;
//   none      nothing.
#include <optional>

#include "map/geometry.h"
#include "map/viewport.h"

namespace tarvel::map {

enum CursorMode : int { cmZoomIn = 0, cmZoomOut = 1, cmPan = 2, cmSelection = 3, cmNone = 4 };

// A press at `from` with the pointer now (or released) at `to`.
struct MouseDrag {
    // A press and release closer than this (pixels) on both axes is a click.
    static constexpr int kDragThreshold = 3;
    Point from, to;
    bool isClick() const;
    Extents box() const;  // the two corners, normalised
    Point offset() const { return {to.x - from.x, to.y - from.y}; }
};

// The select box in pixels of the map area, as the select-box event gives
// it: left < right, bottom > top (pixel y grows downwards).
struct SelectBox {
    double left = 0, right = 0, bottom = 0, top = 0;
};

class MapTool {
public:
    virtual ~MapTool() = default;
    // The button released: changes `view`, or gives the select box.
    virtual std::optional<SelectBox> release(Viewport& view, const MouseDrag& drag) const = 0;
    // While the drag lasts: the box to draw over the map, if any.
    virtual std::optional<Extents> rubberBand(const MouseDrag& drag) const;
    // While the drag lasts: how far the drawn picture is moved, in pixels.
    virtual Point panOffset(const MouseDrag& drag) const;
};

// The tool of a cursor mode; the do-nothing tool for a mode out of range.
const MapTool& toolFor(int cursorMode);

// Share of the width one zoom click (or a zoom button) takes in or out.
inline constexpr double kButtonZoom = 0.3;
// Half the side of the box a click gives in select mode.
inline constexpr int kClickBoxHalf = 3;

}  // namespace tarvel::map
