#pragma once
// The first step of "Compare Layers": the common grid. Every layer is put
// into one coordinate system (a point layer's points converted, a grid
// layer's outline), and the grid covers their overlap in whole cells.
#include <string>
#include <vector>

#include "common/outcome.h"
#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/raster_cells.h"
#include "map/geometry.h"
#include "map/projection.h"

namespace tarvel::surface {

// One layer to compare: a point layer's points with their values in one
// column, or a grid layer's cells.
struct CompareSource {
    std::string name;                  // the layer's name, for messages and metadata
    std::string column;                // a point layer's column, for messages
    std::vector<SurfacePoint> points;  // in the layer's system (metres)
    std::optional<RasterCells> cells;  // a grid layer (then points is not used)
    std::string coordinateSystemWkt;   // empty when the layer has none
};

// The value of a comparison grid's cells without one.
constexpr double kCompareNoData = -9999;

// A layer placed for the common grid: its points or cells in hand, and how
// its system relates to the grid's.
struct PlacedLayer {
    const CompareSource* source = nullptr;
    // The finite points, in the grid's system: the source's own when every
    // one is finite and already there, so that they are not held twice.
    const std::vector<SurfacePoint>& points() const { return sourcePoints ? source->points : ownPoints; }
    bool sourcePoints = false;
    std::vector<SurfacePoint> ownPoints;  // when not the source's
    map::CoordinateSystem own;            // a grid layer's, when it is another than the grid's
    bool converted = false;               // the grid layer's cells lie in `own`
    map::Extents extents;                 // in the grid's system
    double cellSize = 0;                  // its own choice, in the grid's units
};

struct CommonGrid {
    GridGeometry geometry;
    map::CoordinateSystem system;  // not defined when no layer has one
    std::string wkt;               // the system's text, empty when not defined
    std::vector<PlacedLayer> layers;
    map::Extents overlap;  // of the layers, before it is snapped to whole cells
};

// The layers on one grid over their overlap. `cellSize` 0 takes the largest
// of the layers' own cell sizes (each from its points' spacing, a grid
// layer's its cells'), enlarged until the grid has at most kMaxCells cells;
// `systemWkt` empty takes the first layer's system that has one. Fails for
// fewer than two layers, a layer without a system beside one with a system,
// a point layer with fewer than 3 points with a number, points that cannot
// be converted, layers that do not overlap, and a cell size that gives fewer
// than 3 × 3 cells over their overlap (grid_checks.h); throws std::runtime_error
// for a grid whose outline cannot be converted.
Outcome<CommonGrid> commonGrid(const std::vector<CompareSource>& sources, double cellSize,
                               const std::string& systemWkt);

// An empty grid (every cell kCompareNoData) of the common grid's geometry
// and system.
Grid emptyGridOn(const CommonGrid& grid);

// A grid layer's values at the common grid's cell centres (nearest cell),
// kCompareNoData where it has none.
std::vector<double> sampledCells(const PlacedLayer& layer, const CommonGrid& grid);

}  // namespace tarvel::surface
