/*
 * Brings layers into one coordinate system and lays a shared grid over the area they have in
 * common. commonGrid picks the system, has each layer placed in it, intersects their boxes and
 * settles the cell size; emptyGridOn and sampledCells then fill arrays in that grid's cell order.
 * Point layers have their points converted, while a grid layer keeps its cells as they are and is
 * looked up in its own system later. A PlacedLayer points at its CompareSource, so the sources
 * must outlive the CommonGrid and stay where they are.
 */
#include "engine/surface/compare_grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/surface/grid_checks.h"
#include "engine/surface/grid_layout.h"

namespace tarvel::surface {

namespace {

// The box around points with an x and a y.
template <class Point>
map::Extents boundsOf(const std::vector<Point>& points) {
    // Starts inside out so that the first point sets all four sides; an empty list would leave the
    // box inverted.
    map::Extents e{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Point& p : points) {
        e.xMin = std::min(e.xMin, p.x);
        e.yMin = std::min(e.yMin, p.y);
        e.xMax = std::max(e.xMax, p.x);
        e.yMax = std::max(e.yMax, p.y);
    }
    return e;
}

// The box around a grid layer's outline (each edge at 16 places) in the
// grid's system.
map::Extents convertedBounds(const RasterCells& cells, const map::CoordinateSystem& from,
                             const map::CoordinateSystem& to) {
    std::vector<map::Point> outline;
    // A straight edge can bend under conversion, so the four corners alone could give too small a
    // box. Each k adds one point on every edge; with 32 columns the points along the top and
    // bottom are 2 columns apart.
    for (int k = 0; k <= 16; ++k) {
        const double t = k / 16.0;
        for (const auto& [c, r] :
             {std::pair{t * cells.columns, 0.0}, std::pair{t * cells.columns, 1.0 * cells.rows},
              std::pair{0.0, t * cells.rows}, std::pair{1.0 * cells.columns, t * cells.rows}})
            outline.push_back({cells.geo[0] + c * cells.geo[1] + r * cells.geo[2],
                               cells.geo[3] + c * cells.geo[4] + r * cells.geo[5]});
    }
    std::string reason;
    if (!map::transformPoints(from, to, outline, &reason))
        throw std::runtime_error("The grid cannot be put into the common coordinate system: " + reason);
    return boundsOf(outline);
}

map::CoordinateSystem systemOf(const std::string& wkt) {
    return wkt.empty() ? map::CoordinateSystem() : map::CoordinateSystem::fromText(wkt);
}

// One layer in the grid's system; a reason when it cannot be.
Outcome<PlacedLayer> placed(const CompareSource& s, const map::CoordinateSystem& gridSystem) {
    PlacedLayer p;
    p.source = &s;
    const map::CoordinateSystem own = systemOf(s.coordinateSystemWkt);
    // The systems are compared by their text, so differing texts lead to a conversion even if they
    // describe the same system. When either side has no system, the coordinates are taken as they
    // stand.
    const bool other = own.defined() && gridSystem.defined() && own.wkt() != gridSystem.wkt();
    if (s.cells) {
        p.own = own;
        p.converted = other;
        p.extents = other ? convertedBounds(*s.cells, own, gridSystem) : s.cells->bounds();
        // After conversion the cell size is an average over the box's width: 3000 units across 100
        // columns give 30. The max keeps a layer with no columns from dividing by zero.
        p.cellSize =
            other ? (p.extents.xMax - p.extents.xMin) / std::max(1, s.cells->columns) : s.cells->cellSize();
        return Outcome<PlacedLayer>::success(std::move(p));
    }
    auto finite = [](const SurfacePoint& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    };
    // A layer that needs converting does not borrow the source's points, because its coordinates
    // are rewritten below and the source is const.
    p.sourcePoints = !other && std::all_of(s.points.begin(), s.points.end(), finite);
    if (!p.sourcePoints)
        for (const SurfacePoint& q : s.points)
            if (finite(q)) p.ownPoints.push_back(q);
    if (p.points().size() < 3)
        return Outcome<PlacedLayer>::failure("The column \"" + s.column +
                                             "\" has fewer than 3 points with a number.");
    if (other) {
        std::vector<map::Point> xy;
        xy.reserve(p.ownPoints.size());
        for (const SurfacePoint& q : p.ownPoints) xy.push_back({q.x, q.y});
        std::string reason;
        if (!map::transformPoints(own, gridSystem, xy, &reason))
            return Outcome<PlacedLayer>::failure(
                s.name + " cannot be put into the common coordinate system: " + reason);
        // The converted coordinates go back by index, so xy must keep the order of ownPoints; the
        // z values are left alone.
        for (std::size_t k = 0; k < xy.size(); ++k) {
            p.ownPoints[k].x = xy[k].x;
            p.ownPoints[k].y = xy[k].y;
        }
    }
    // Both are taken after the conversion, so that extents and spacing are in the grid's units and
    // comparable between layers.
    p.extents = boundsOf(p.points());
    p.cellSize = chooseCellSize(p.points());
    return Outcome<PlacedLayer>::success(std::move(p));
}

}  // namespace

Outcome<CommonGrid> commonGrid(const std::vector<CompareSource>& sources, double cellSize,
                               const std::string& systemWkt) {
    using Result = Outcome<CommonGrid>;
    if (sources.size() < 2) return Result::failure("Choose at least two layers to compare.");
    // Systems: all known, or none.
    const auto withSystem = std::find_if(sources.begin(), sources.end(), [](const CompareSource& s) {
        return !s.coordinateSystemWkt.empty();
    });
    if (withSystem != sources.end())
        for (const CompareSource& s : sources)
            if (s.coordinateSystemWkt.empty())
                return Result::failure(s.name +
                                       " has no coordinate system; the layers cannot be put on one grid.");

    CommonGrid grid;
    grid.system = systemOf(!systemWkt.empty()            ? systemWkt
                           : withSystem != sources.end() ? withSystem->coordinateSystemWkt
                                                         : std::string());
    grid.wkt = grid.system.defined() ? grid.system.wkt() : std::string();
    for (const CompareSource& s : sources) {
        Outcome<PlacedLayer> p = placed(s, grid.system);
        if (!p) return Result::failure(p.reason());
        grid.layers.push_back(std::move(p.value()));
    }

    // The overlap, snapped outwards to whole cells.
    map::Extents overlap = grid.layers[0].extents;
    double cell = cellSize;
    // The intersection keeps the greatest minimum and the least maximum: x ranges of 0 to 100 and
    // 60 to 150 leave 60 to 100.
    for (const PlacedLayer& p : grid.layers) {
        overlap.xMin = std::max(overlap.xMin, p.extents.xMin);
        overlap.yMin = std::max(overlap.yMin, p.extents.yMin);
        overlap.xMax = std::min(overlap.xMax, p.extents.xMax);
        overlap.yMax = std::min(overlap.yMax, p.extents.yMax);
        if (!(cellSize > 0)) cell = std::max(cell, p.cellSize);
    }
    // Layers that only touch (or a layer along a line) still share cells.
    if (!(overlap.xMin <= overlap.xMax) || !(overlap.yMin <= overlap.yMax))
        return Result::failure("The layers do not overlap.");
    // Written as a negation so that a NaN fails too. This has to come before the loop below, which
    // enlarges by multiplying and could never move a cell size off 0.
    if (!(cell > 0) || !std::isfinite(cell))
        return Result::failure("The cell size must be a positive number.");
    // Only a size chosen here is enlarged; one given by the caller is kept. The 2 added each way
    // allows for partly covered cells at both ends: a width of 95 with cells of 10 counts as 9 + 2
    // = 11.
    if (!(cellSize > 0))
        while ((std::floor((overlap.xMax - overlap.xMin) / cell) + 2) *
                   (std::floor((overlap.yMax - overlap.yMin) / cell) + 2) >
               kMaxCells)
            cell *= 1.05;
    // The grid is laid over two opposite corners of the overlap, not over the layers' points, so
    // points outside the overlap cannot widen it.
    const std::vector<SurfacePoint> corners{{overlap.xMin, overlap.yMin, 0}, {overlap.xMax, overlap.yMax, 0}};
    grid.geometry = gridOverPoints(corners, cell);
    if (const auto coarse =
            tooCoarseGrid(grid.geometry, overlap.xMax - overlap.xMin, overlap.yMax - overlap.yMin))
        return Result::failure(*coarse);
    grid.overlap = overlap;
    return Result::success(std::move(grid));
}

Grid emptyGridOn(const CommonGrid& grid) {
    Grid g;
    g.geometry = grid.geometry;
    g.noData = kCompareNoData;
    g.values.assign(grid.geometry.cellCount(), kCompareNoData);
    g.coordinateSystemWkt = grid.wkt;
    return g;
}

std::vector<double> sampledCells(const PlacedLayer& layer, const CommonGrid& grid) {
    // Meant for grid layers only, where source->cells holds a value.
    const RasterCells& cells = *layer.source->cells;
    const GridGeometry& g = grid.geometry;
    std::vector<double> out(g.cellCount(), kCompareNoData);
    std::vector<map::Point> centres;
    centres.reserve(g.cellCount());
    // Centres are listed row by row with the column running fastest, and the index into this list
    // is also the index into the result, so the order must stay that of the grid's values.
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.columns; ++col) centres.push_back({g.centreX(col), g.centreY(row)});
    if (layer.converted) {
        std::string reason;
        // This runs the opposite way to the placing of the layer: from the grid's system into the
        // layer's own, where its cells can be looked up.
        if (!map::transformPoints(grid.system, layer.own, centres, &reason))
            throw std::runtime_error("The grid cannot be put into the common coordinate system: " + reason);
    }
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (const auto v = cells.valueAt(centres[i].x, centres[i].y)) out[i] = *v;
    return out;
}

}  // namespace tarvel::surface
