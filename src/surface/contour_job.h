#pragma once
// "Create Contour Map" from its options: the surface of a layer's column
// and its contours, the one call the map viewer makes after "Continue".
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "surface/grid.h"
#include "surface/memory_files.h"
#include "surface/progress.h"

namespace tarvel::surface {

struct ContourJobOptions {
    std::string layerName;   // for the new layers' names and the metadata
    std::string columnName;
    double interval = 1;
    std::string method = "IDW1";  // the option's caption
    bool fill = false;
    bool smooth = false;
    std::string smoothDegree = "2";  // the "Degree" box's text
    double cellSize = 0;  // 0: from the points' spacing (grid_layout.h)
    double radius = 0;    // 0: kRadiusCells cells
    int maxPoints = 12;   // nearest points of the IDW methods
    std::string coordinateSystemWkt;  // of the points
};

// The search radius, in cells, when none is given.
constexpr double kRadiusCells = 2.5;

// The interval box's text: its leading number, 0 becoming 1.
double contourInterval(std::string_view text);

// What "Create Contour Map" makes.
struct ContourMap {
    Grid surface;          // with its metadata for saving
    MemoryShapefile contours;
    std::string surfaceName;  // "<layer name> <column> <method>"
    std::string contoursName; // the same followed by " contours"
};
// The map, or the reason why there is none, or cancelled with nothing left.
using ContourJobResult = Outcome<ContourMap>;

// points: x and y in metres, the column's value. Fails with a message for
// fewer than 3 points, an unknown method, an interval that is not a
// positive number or gives more than 1000 levels over the points' values
// (before any work). Cancel leaves nothing behind.
ContourJobResult makeContourMap(const std::vector<SurfacePoint>& points, const ContourJobOptions& options,
                                const Progress& progress = {});

}  // namespace tarvel::surface
