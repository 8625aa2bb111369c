#include "engine/surface/layer_points.h"

#include <numeric>
#include <cmath>
#include <filesystem>

namespace tarvel::surface {

namespace {

// The centroid of a shape: the point itself, the area centroid of a
// polygon's rings (holes, wound the other way, subtract), the length-weighted
// centre of a line's segments. False for a shape without geometry.
bool centroidOf(const map::Shape& shape, double& cx, double& cy) {
    if (shape.kind == map::ShapeKind::Null || shape.parts.empty()) return false;
    if (shape.kind == map::ShapeKind::Polygon) {
        double a = 0, sx = 0, sy = 0;
        for (const auto& ring : shape.parts)
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                const double cross = ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
                a += cross;
                sx += (ring[i].x + ring[i + 1].x) * cross;
                sy += (ring[i].y + ring[i + 1].y) * cross;
            }
        if (a != 0) {
            cx = sx / (3 * a);
            cy = sy / (3 * a);
            return true;
        }
    }
    if (shape.kind == map::ShapeKind::Polyline || shape.kind == map::ShapeKind::Polygon) {
        double len = 0, sx = 0, sy = 0;
        for (const auto& part : shape.parts)
            for (std::size_t i = 0; i + 1 < part.size(); ++i) {
                const double l = std::hypot(part[i + 1].x - part[i].x, part[i + 1].y - part[i].y);
                len += l;
                sx += (part[i].x + part[i + 1].x) / 2 * l;
                sy += (part[i].y + part[i + 1].y) / 2 * l;
            }
        if (len > 0) {
            cx = sx / len;
            cy = sy / len;
            return true;
        }
    }
    // Points, multipoints and shapes of no extent: the mean of the vertices.
    double n = 0, sx = 0, sy = 0;
    for (const auto& part : shape.parts)
        for (const map::Point& p : part) {
            sx += p.x;
            sy += p.y;
            ++n;
        }
    if (n == 0) return false;
    cx = sx / n;
    cy = sy / n;
    return true;
}

}  // namespace

LayerPoints pointsOfLayer(const map::Shapefile& layer, int column, const map::CoordinateSystem& system) {
    LayerPoints out;
    const map::Field* field = layer.FieldByIndex(column);
    if (!layer.IsOpen() || layer.NumShapes() == 0) {
        out.failure = "The layer has no shapes.";
        return out;
    }
    if (!field) {
        out.failure = "The layer has no column " + std::to_string(column) + ".";
        return out;
    }
    const map::NumericColumn& cells = layer.NumericCells(column);
    const long n = layer.NumShapes();
    const bool points = layer.IsPointLayer();
    // A point layer's points are read from its one array of points; the
    // surface points are written once, into an array of the size they need.
    const std::vector<map::Point>* pointList = points ? &layer.ShapePoints() : nullptr;
    auto visit = [&](auto&& take) {
        for (long i = 0; i < n; ++i) {
            if (!cells.isNumber(i) || layer.ShapeIsNull(i)) continue;
            const double v = cells.values[static_cast<std::size_t>(i)];
            if (!std::isfinite(v)) continue;
            double x, y;
            if (points) {
                x = (*pointList)[static_cast<std::size_t>(i)].x;
                y = (*pointList)[static_cast<std::size_t>(i)].y;
            } else if (!centroidOf(layer.ShapeByIndex(i), x, y)) {
                continue;
            }
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            take(x, y, v);
        }
    };
    std::size_t count = 0;
    if (points) visit([&](double, double, double) { ++count; });
    std::vector<SurfacePoint>& xyz = out.points;
    xyz.reserve(count);
    visit([&](double x, double y, double v) { xyz.push_back({x, y, v}); });
    if (xyz.size() < 3) {
        const bool none = xyz.empty();
        xyz = {};
        // The layer named by its file, as the legend names a file's layer.
        const std::string column = "The column \"" + field->name + "\" of " +
                                   std::filesystem::path(layer.Path()).filename().string();
        out.failure = field->type == map::FieldType::String && none
                          ? column + " holds texts, not numbers."
                          : column + " has fewer than 3 shapes with a number.";
        return out;
    }
    if (system.isLongLat()) {
        // Distances in metres: the UTM zone of the points' centre.
        double x0 = xyz[0].x, x1 = x0, y0 = xyz[0].y, y1 = y0;
        for (const SurfacePoint& p : xyz) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const map::CoordinateSystem utm =
            map::CoordinateSystem::fromEpsg(map::utmEpsgFor(std::midpoint(x0, x1), std::midpoint(y0, y1)));
        std::vector<map::Point> xy;
        xy.reserve(xyz.size());
        for (const SurfacePoint& p : xyz) xy.push_back({p.x, p.y});
        std::string reason;
        if (!map::transformPoints(system, utm, xy, &reason)) {
            xyz = {};
            out.failure = "The layer's points cannot be converted to metres: " + reason;
            return out;
        }
        for (std::size_t i = 0; i < xy.size(); ++i) {
            xyz[i].x = xy[i].x;
            xyz[i].y = xy[i].y;
        }
        out.coordinateSystemWkt = utm.wkt();
    } else {
        out.coordinateSystemWkt = system.wkt();
    }
    return out;
}

}  // namespace tarvel::surface
