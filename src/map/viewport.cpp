#include "map/viewport.h"

#include <numeric>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvel::map {

Viewport::Viewport(int width, int height) { SetPixelSize(width, height); }

void Viewport::SetPixelSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Extents Viewport::VisibleExtents() const {
    const Point topLeft = PixelToMap({0, 0});
    const Point bottomRight = PixelToMap({static_cast<double>(width_), static_cast<double>(height_)});
    return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

Point Viewport::MapToPixel(const Point& map) const {
    return {width_ / 2.0 + (map.x - view_.cx) * view_.scale,
            height_ / 2.0 + (view_.cy - map.y) * view_.scale};
}

Point Viewport::PixelToMap(const Point& pixel) const {
    return {view_.cx + (pixel.x - width_ / 2.0) / view_.scale,
            view_.cy - (pixel.y - height_ / 2.0) / view_.scale};
}

namespace {
// The smallest map size of a pixel when zooming in: a micro-unit, and never so
// small beside the coordinates that neighbouring pixels would map to the same
// double (the view would collapse to a point).
constexpr double kSmallestPixel = 1e-6, kSmallestRelativePixel = 1e-11;
// The largest, when zooming out: the whole view stays a finite size.
constexpr double kLargestViewSize = 1e300;
}  // namespace

double Viewport::largestScaleAt(const Point& p) const {
    const double magnitude = std::max(std::abs(p.x), std::abs(p.y));
    return 1 / std::max(kSmallestPixel, kSmallestRelativePixel * (std::isfinite(magnitude) ? magnitude : 0));
}

double Viewport::smallestScale() const { return std::max(width_, height_) / kLargestViewSize; }

void Viewport::change(const View& next) {
    previous_ = view_;
    view_ = next;
}

void Viewport::FitExtents(const Extents& e, int margin) {
    const double w = std::max(1, width_ - 2 * margin);
    const double h = std::max(1, height_ - 2 * margin);
    const double ew = e.xMax - e.xMin, eh = e.yMax - e.yMin;
    View next;
    if (ew > 0 && eh > 0) next.scale = std::min(w / ew, h / eh);
    else if (ew > 0) next.scale = w / ew;
    else if (eh > 0) next.scale = h / eh;
    if (!std::isfinite(next.scale) || next.scale <= 0) next.scale = 1;
    next.cx = std::midpoint(e.xMin, e.xMax);  // (min + max) / 2 overflows near the largest doubles
    next.cy = std::midpoint(e.yMin, e.yMax);
    change(next);
}

bool Viewport::ZoomAbout(const Point& pixel, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return false;
    const Point anchor = PixelToMap(pixel);
    View next;
    next.scale = view_.scale * factor;
    // Zooming stops at the smallest and the largest view (a view already
    // beyond one stays where it is).
    if (factor > 1) next.scale = std::min(next.scale, std::max(view_.scale, largestScaleAt(anchor)));
    if (factor < 1) next.scale = std::max(next.scale, std::min(view_.scale, smallestScale()));
    // The anchor keeps its pixel: centre = anchor - (pixel - half size) / scale.
    next.cx = anchor.x - (pixel.x - width_ / 2.0) / next.scale;
    next.cy = anchor.y + (pixel.y - height_ / 2.0) / next.scale;
    change(next);
    return true;
}

bool Viewport::ZoomToRectangle(const Extents& r) {
    const Extents e{std::min(r.xMin, r.xMax), std::min(r.yMin, r.yMax), std::max(r.xMin, r.xMax),
                    std::max(r.yMin, r.yMax)};
    if (!(e.xMax > e.xMin) && !(e.yMax > e.yMin)) return false;
    const double before = view_.scale;
    FitExtents(e);
    // A rectangle smaller than the smallest view shows the smallest view about its centre.
    view_.scale = std::min(view_.scale, std::max(before, largestScaleAt({view_.cx, view_.cy})));
    return true;
}

void Viewport::PanByPixels(double dx, double dy) {
    change({view_.scale, view_.cx - dx / view_.scale, view_.cy + dy / view_.scale});
}

bool Viewport::PreviousExtents() {
    if (!previous_) return false;
    std::swap(view_, *previous_);
    return true;
}

}  // namespace tarvel::map
