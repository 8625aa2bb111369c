/*
 * Tests points, segments, rings and whole shapes against a rectangle, with its border counted as
 * part of it. The shape test builds on the others: points are tested one by one, lines edge by
 * edge, and a polygon whose edges all miss is asked whether it holds a corner of the rectangle.
 * Nothing here keeps state.
 */
#include "map/shape_geometry.h"

#include <algorithm>

namespace tarvel::map {

bool pointInRectangle(const Point& p, const Extents& r) {
    return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
}

// Liang-Barsky: clips the segment a + t (b - a), t in [0, 1], to the rectangle.
bool segmentMeetsRectangle(const Point& a, const Point& b, const Extents& r) {
    if (pointInRectangle(a, r) || pointInRectangle(b, r)) return true;
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.xMin, r.xMax - a.x, a.y - r.yMin, r.yMax - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side and cannot cross it, so a negative q puts it
        // wholly outside.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, a positive one that it leaves.
        // From (-1, 1) to (3, 1) against 0..2 both ways, the piece kept is t = 0.25 to 0.75.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

bool pointInRings(const Point& p, const std::vector<std::vector<Point>>& rings) {
    bool inside = false;
    for (const auto& ring : rings) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = ring[i];
            const Point& b = ring[j];
            // The y tests differ only when the edge spans p.y, so the division is never by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

bool shapeMeetsRectangle(const Shape& shape, const Extents& r) {
    switch (shape.kind) {
        case ShapeKind::Null:
            return false;
        case ShapeKind::Point:
        case ShapeKind::MultiPoint:
            for (const auto& part : shape.parts)
                for (const Point& p : part)
                    if (pointInRectangle(p, r)) return true;
            return false;
        case ShapeKind::Polyline:
        case ShapeKind::Polygon:
            for (const auto& part : shape.parts) {
                // A part of one point has no edge for the loop below.
                if (part.size() == 1 && pointInRectangle(part[0], r)) return true;
                for (std::size_t i = 1; i < part.size(); ++i)
                    if (segmentMeetsRectangle(part[i - 1], part[i], r)) return true;
            }
            // A rectangle wholly inside a polygon crosses no edge.
            return shape.kind == ShapeKind::Polygon && pointInRings({r.xMin, r.yMin}, shape.parts);
    }
    return false;
}

}  // namespace tarvel::map
