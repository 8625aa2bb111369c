#pragma once
// Contour lines and filled bands of a surface, as a shapefile held in memory
// that the map component opens like any other layer.
#include <string>

#include "engine/surface/grid.h"
#include "engine/surface/memory_files.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

struct ContourSettings {
    double interval = 1;
    bool fill = false;
    std::string layerName = "contours";  // the shapefile's name
};

// The contour shapefile and the index of its LEVEL column, which colouring
// the bands reads.
struct ContourLayer : MemoryShapefile {
    int levelColumn = 0;
};

// Lines: one feature per line with the column LEVEL. Bands (fill): one
// polygon per connected area of cells between two adjacent levels, with
// LEVEL (the band's lower bound), MIN and MAX; the lowest band starts at the
// surface's minimum and the highest ends at its maximum. The levels are the
// multiples of the interval inside the surface's range (contour_levels.h).
//
// Lines come from GDAL's contour generator; bands are the isobands of the
// same squares (isobands.h), bounded by those lines and by the edge of the
// cells with values, so each cell with a value lies in exactly one band.
//
// Throws std::runtime_error with a message for too many levels (before any
// work) or a GDAL failure, Cancelled when progress says so; nothing is left
// in memory then.
ContourLayer makeContours(const Grid& surface, const ContourSettings& settings,
                          const Progress& progress = {});

}  // namespace tarvel::surface
