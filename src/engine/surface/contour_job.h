#pragma once
// "Create Contour Map" from its options: the surface of a layer's column
// and its contours, the one call the map viewer makes after "Continue".
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "engine/surface/contours.h"
#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/memory_files.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

// How a surface is made from points: the method and the grid.
struct SurfaceOptions {
    Method method = Method::IDW1;
    double cellSize = 0;      // metres; 0: from the points' spacing (grid_layout.h)
    double radius = 0;        // metres; 0: kRadiusCells cells (of the cell size given or chosen)
    int smoothingPasses = 0;  // "Smooth Contours" with its "Degree"; 0: not smoothed
    int maxPoints = 12;       // nearest points of the IDW methods
};

// The contour options as the frame holds them, read once.
struct ContourOptions {
    SurfaceOptions surface;
    double interval = 0;  // 0: roundInterval over the surface's range
    bool fill = false;
};

struct ContourJobOptions {
    std::string layerName;  // for the new layers' names and the metadata
    std::string columnName;
    std::string coordinateSystemWkt;  // of the points
    ContourOptions contour;
};

// The search radius, in cells, when none is given.
constexpr double kRadiusCells = 2.5;

// The interval box's text: its leading number; 0 (also for an empty box or
// one that does not start with a number) asks for the automatic interval.
double contourInterval(std::string_view text);
// A "Cell Size" or "Search Radius" box's text: its leading number; 0 (also
// for an empty box) asks for the automatic size.
double gridSize(std::string_view text);

// The grid a surface of these points is made on and the interpolation's
// settings: the options' cell size and radius, or the automatic ones where
// they are 0. Throws std::runtime_error for points or sizes that give no
// grid (grid_layout.h).
struct SurfaceGrid {
    GridGeometry geometry;
    InterpolationSettings settings;
};
SurfaceGrid surfaceGrid(const std::vector<SurfacePoint>& points, const SurfaceOptions& options);

// What "Create Contour Map" makes.
struct ContourMap {
    Grid surface;  // with its metadata for saving
    ContourLayer contours;
    double interval = 0;       // the interval the contours were drawn with
    std::string surfaceName;   // "<layer name> <column> <method>"
    std::string contoursName;  // the same followed by " contours"
};
// The map, or the reason why there is none, or cancelled with nothing left.
using ContourJobResult = Outcome<ContourMap>;

// points: x and y in metres, the column's value. Fails with a message for
// fewer than 3 points, a cell size or radius below 0, an interval below 0 or
// one that gives more than 1000 levels over the points' values (before any
// work), and for a grid that shows nothing (grid_checks.h): fewer than 3 × 3
// cells, a radius typed that leaves fewer than 9 cells with a value, no
// contour line. Cancel leaves nothing behind.
ContourJobResult makeContourMap(const std::vector<SurfacePoint>& points, const ContourJobOptions& options,
                                const Progress& progress = {});

}  // namespace tarvel::surface
