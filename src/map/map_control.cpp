/*
 * Turns a window's calls and mouse input into changes of one Viewport over the layers held by the
 * base classes. Zooms and resizes finish with RefreshImages, which reads an image source again
 * only where the shown part or its pixel size differs. Extents are in the map's system, mouse
 * positions in pixels. A drag runs from MouseDown through MouseMove to MouseUp, where the tool of
 * the cursor mode in force at the release acts on it.
 */
#include "map/map_control.h"

#include <algorithm>
#include <cmath>

namespace tarvel::map {

namespace {

Extents normalised(const Extents& r) {
    return {std::min(r.xMin, r.xMax), std::min(r.yMin, r.yMax), std::max(r.xMin, r.xMax),
            std::max(r.yMin, r.yMax)};
}

}  // namespace

MapControl::MapControl(int width, int height) : view(width, height) {}

int MapControl::AddLayer(const Shapefile& shapefile, bool visible) {
    const bool first = NumLayers() == 0;
    const int handle = MapLayers::AddLayer(shapefile, visible);
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

int MapControl::AddLayer(const RgbImage& image, bool visible) {
    const bool first = NumLayers() == 0;
    const int handle = MapModel::AddLayer(image, visible);
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

namespace {

// The part of the source the view shows and its size in pixels; nullopt
// when the view shows none of it.
struct PictureWindow {
    Extents window;
    int width = 0, height = 0;
};
std::optional<PictureWindow> shownPart(const Viewport& view, const Extents& bounds) {
    const Extents v = view.VisibleExtents();
    const Extents w{std::max(v.xMin, bounds.xMin), std::max(v.yMin, bounds.yMin),
                    std::min(v.xMax, bounds.xMax), std::min(v.yMax, bounds.yMax)};
    // The negated comparisons turn away a NaN side as well as an overlap of no width or height.
    if (!(w.xMax > w.xMin) || !(w.yMax > w.yMin)) return std::nullopt;
    // At most the view's own pixels (one more for the rounding at each edge).
    const double pw = std::min(std::ceil((w.xMax - w.xMin) * view.Scale()), view.Width() + 2.0);
    const double ph = std::min(std::ceil((w.yMax - w.yMin) * view.Scale()), view.Height() + 2.0);
    if (!(pw >= 1) || !(ph >= 1)) return std::nullopt;
    // Sizes were rounded up: a part 10.2 pixels wide gets a picture of 11.
    return PictureWindow{w, static_cast<int>(pw), static_cast<int>(ph)};
}

}  // namespace

int MapControl::AddLayer(std::shared_ptr<const ImageSource> source, bool visible) {
    if (!source) return -1;
    const bool first = NumLayers() == 0;
    // This must come before the layer is added: on an empty map it fixes the map's system, and the
    // bounds below are those of the source as drawn.
    source = InMapSystem(std::move(source));
    const Extents bounds = source->Bounds();
    // A copy of the view, fitted to the bounds for a first layer, so that the picture can be read
    // at a fitting scale before the layer exists.
    Viewport shown = view;
    if (first) shown.FitExtents(bounds, kZoomMargin);
    const std::optional<PictureWindow> part = shownPart(shown, bounds);
    // A layer out of view starts with a small picture of the whole.
    const RgbImage picture =
        part ? source->Picture(part->window, part->width, part->height) : source->Picture(bounds, 64, 64);
    const int handle = MapModel::AddLayer(std::move(source), picture, visible);
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

void MapControl::RefreshImages() {
    for (const Layer& l : layers()) {
        if (!l.imageSource || !l.visible) continue;
        const std::optional<PictureWindow> part = shownPart(view, l.imageSource->Bounds());
        if (!part) continue;
        // The window and size are computed the same way each time, so an unmoved view gives equal
        // doubles and the picture is kept.
        if (l.image && l.image->width == part->width && l.image->height == part->height &&
            l.image->extents.xMin == part->window.xMin && l.image->extents.xMax == part->window.xMax &&
            l.image->extents.yMin == part->window.yMin && l.image->extents.yMax == part->window.yMax)
            continue;
        const RgbImage picture = l.imageSource->Picture(part->window, part->width, part->height);
        SetLayerPicture(l.handle, picture);
    }
}

void MapControl::SetExtents(const Extents& e) {
    const Extents r = normalised(e);
    if (!view.ZoomToRectangle(r)) view.FitExtents(r);
    RefreshImages();
}

void MapControl::fitView(const Extents& e) {
    // An inset of half the map's height or more is ignored and the whole map is used.
    if (fitBottomInset_ <= 0 || fitBottomInset_ >= view.Height() / 2) {
        view.FitExtents(e, kZoomMargin);
        return;
    }
    // Fitted into the part above the inset, then the whole map shown at that
    // scale with that part's centre where it lies on the whole map.
    Viewport above(view.Width(), view.Height() - fitBottomInset_);
    above.FitExtents(e, kZoomMargin);
    const double s = above.Scale();
    const Point c = above.Centre();
    const double halfWidth = view.Width() / 2.0 / s, halfHeight = view.Height() / 2.0 / s;
    // With a map 400 pixels high and an inset of 40, the upper part's centre is at pixel 180 and
    // the map's at 200, so the map's centre lies 20 pixels, or 20 / s map units, further down.
    const double cy = c.y - fitBottomInset_ / 2.0 / s;
    if (!view.ZoomToRectangle({c.x - halfWidth, cy - halfHeight, c.x + halfWidth, cy + halfHeight}))
        view.FitExtents(e, kZoomMargin);
}

void MapControl::ZoomToMaxExtents() {
    fitView(FullExtents());
    RefreshImages();
}

bool MapControl::ZoomToPrev() {
    const bool moved = view.PreviousExtents();
    RefreshImages();
    return moved;
}

void MapControl::ZoomIn(double percent) {
    // The fraction must stay below 1, or the divisor would be zero or negative; 0.25 magnifies by
    // 1 / 0.75 and leaves three quarters of the width.
    if (percent > 0 && percent < 1)
        view.ZoomAbout({view.Width() / 2.0, view.Height() / 2.0}, 1 / (1 - percent));
    RefreshImages();
}

void MapControl::ZoomOut(double percent) {
    // 0.25 scales by 1 / 1.25 = 0.8, so the width shown grows by a quarter.
    if (percent > 0) view.ZoomAbout({view.Width() / 2.0, view.Height() / 2.0}, 1 / (1 + percent));
    RefreshImages();
}

bool MapControl::ZoomToLayer(int handle) {
    const std::optional<Extents> e = LayerExtents(handle);
    if (!e) {
        fail(NoSuchLayer);
        return false;
    }
    fitView(*e);
    RefreshImages();
    return true;
}

bool MapControl::ZoomToShape(int handle, long shape) {
    // The drawn copy is used, not the file's own shapes, because the view works in the map's
    // system.
    const Shapefile* drawn = DrawnObject(handle);
    if (!drawn) {
        fail(layer(handle) ? NotAShapefileLayer : NoSuchLayer);
        return false;
    }
    if (shape < 0 || shape >= drawn->NumShapes() || drawn->ShapeIsNull(shape)) {
        fail(NoSuchShape);
        return false;
    }
    const Extents e = drawn->ShapeExtents(shape);
    // One side longer than zero is enough, so a level or upright line is fitted too.
    if (e.xMax > e.xMin || e.yMax > e.yMin) {
        fitView(e);
    } else {
        // A point: centred at the scale in force.
        const Extents v = view.VisibleExtents();
        const double hw = (v.xMax - v.xMin) / 2, hh = (v.yMax - v.yMin) / 2;
        view.ZoomToRectangle({e.xMin - hw, e.yMin - hh, e.xMin + hw, e.yMin + hh});
    }
    RefreshImages();
    return true;
}

void MapControl::Resize(int width, int height) {
    view.SetPixelSize(width, height);
    RefreshImages();
}

void MapControl::PixelToProj(double px, double py, double& x, double& y) const {
    const Point p = view.PixelToMap({px, py});
    x = p.x;
    y = p.y;
}

void MapControl::ProjToPixel(double x, double y, double& px, double& py) const {
    const Point p = view.MapToPixel({x, y});
    px = p.x;
    py = p.y;
}

void MapControl::MouseDown(double px, double py) {
    dragging_ = true;
    drag_ = {{px, py}, {px, py}};
}

void MapControl::MouseMove(double px, double py) {
    if (dragging_) drag_.to = {px, py};
}

void MapControl::MouseUp(double px, double py) {
    if (!dragging_) return;
    // Cleared before the event, so that a handler asking for Dragging() or RubberBand() finds the
    // drag over.
    dragging_ = false;
    drag_.to = {px, py};
    const std::optional<SelectBox> box = toolFor(CursorMode).release(view, drag_);
    if (box && SendSelectBoxFinal && SelectBoxFinal)
        SelectBoxFinal(box->left, box->right, box->bottom, box->top);
    // Last, so that a view changed by the tool or by the handler is covered.
    RefreshImages();
}

void MapControl::MouseWheel(double px, double py, int steps) {
    // Steps multiply: 2 magnify by 1.25 * 1.25 = 1.5625, and -1 by 0.8.
    if (steps != 0) view.ZoomAbout({px, py}, std::pow(kWheelStep, steps));
    RefreshImages();
}

void MapControl::DropFiles(const std::vector<std::string>& paths) {
    if (!SendFileDropped || !FileDropped) return;
    for (const std::string& p : paths) FileDropped(p);
}

std::optional<Extents> MapControl::RubberBand() const {
    if (!dragging_) return std::nullopt;
    return toolFor(CursorMode).rubberBand(drag_);
}

Point MapControl::PanOffset() const {
    if (!dragging_) return {};
    return toolFor(CursorMode).panOffset(drag_);
}

}  // namespace tarvel::map
