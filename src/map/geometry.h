#pragma once
// Points and rectangles in map coordinates (or, for a viewport, in pixels).
namespace tarvel::map {

struct Extents {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    friend bool operator==(const Extents&, const Extents&) = default;
};

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace tarvel::map
