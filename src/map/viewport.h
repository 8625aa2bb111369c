#pragma once
// What part of the map a view of width x height pixels shows: a centre in
// map coordinates and a scale in pixels per map unit, the same on both axes.
// Pixel x grows to the right and pixel y downwards; map y grows upwards. The
// centre of the map shown sits at the centre of the pixel area:
//   px = width / 2 + (x - centre.x) * scale
//   py = height / 2 + (centre.y - y) * scale
// Every change of the extents (fit, zoom, pan) keeps the extents before it,
// so that PreviousExtents() can go back one step.
#include <optional>

#include "map/geometry.h"

namespace tarvel::map {

class Viewport {
public:
    Viewport() = default;  // 1 x 1 pixels, scale 1, centred on (0, 0)
    Viewport(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new pixel size (at least 1 x 1); the centre and the scale stay.
    void SetPixelSize(int width, int height);

    double Scale() const { return view_.scale; }
    Point Centre() const { return {view_.cx, view_.cy}; }
    // The map rectangle that the whole pixel area shows.
    Extents VisibleExtents() const;

    Point MapToPixel(const Point& map) const;
    Point PixelToMap(const Point& pixel) const;

    // Shows `e` whole with `margin` pixels left free on every side, the aspect
    // kept, centred. A zero-width or zero-height extent is fitted by the other
    // axis; a single point (or a scale that is not a positive number) gets
    // scale 1, centred on it.
    void FitExtents(const Extents& e, int margin = 0);
    // Magnifies by `factor` (> 1 zooms in, < 1 out); the map point under
    // `pixel` stays under it. Zooming in stops where a pixel is 10^-6 map
    // units (or 10^-11 of the coordinates, when larger), zooming out where the
    // view is 10^300 units across. False, and nothing changes, for a factor
    // that is not a positive number.
    bool ZoomAbout(const Point& pixel, double factor);
    // Shows the map rectangle `r` (corners in any order) whole, or about its
    // centre at the smallest view zooming in reaches. False, and nothing
    // changes, when it has neither width nor height.
    bool ZoomToRectangle(const Extents& r);
    // Moves the map with a drag of (dx, dy) pixels.
    void PanByPixels(double dx, double dy);
    // Back to the extents before the last change (a second call returns);
    // false when nothing has changed yet.
    bool PreviousExtents();

private:
    struct View {
        double scale = 1, cx = 0, cy = 0;
    };
    void change(const View& next);
    double largestScaleAt(const Point& p) const;  // pixels per map unit at most, zooming in at p
    double smallestScale() const;                 // at least, zooming out

    int width_ = 1, height_ = 1;
    View view_;
    std::optional<View> previous_;
};

}  // namespace tarvel::map
