#pragma once
// Filled contours of a surface: the areas between adjacent levels, bounded by
// the contour lines themselves.
//
// The lines (GDAL's contour generator) run through squares whose corners are
// the centres of four cells, a value varying linearly along each side; a
// square with a corner without a value is cut into quarters around the
// corners that have one, so the lines reach the outer edge of the cells with
// values. A value closer than 1e-6 to a level counts as just above it, and of
// the two ways through a saddle square the lines always take the one that
// cuts off its lower-left and upper-right corners. The bands here follow the
// same squares, quarters, crossings and saddles, so each band's outline is
// made of the lines of its two levels and the edge of the cells with values:
// every cell with a value lies in exactly one band, and two adjacent bands
// share the points of their common boundary exactly.
#include <vector>

#include "map/geometry.h"
#include "engine/surface/grid.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

struct BandPolygon {
    // 0 .. levels.size(): the values from levels[band - 1] (from the lowest
    // value for band 0) to levels[band] (to the highest for the last band).
    int band = 0;
    // The outline first (clockwise), then its holes (counter-clockwise);
    // each ring closed (its last point is its first), in map coordinates.
    std::vector<std::vector<map::Point>> rings;
};

// levels ascending. The polygons in order of band, each band's in the order
// their outlines were found. Throws Cancelled when progress says so.
std::vector<BandPolygon> isobands(const Grid& surface, const std::vector<double>& levels,
                                  const Progress& progress = {});

}  // namespace tarvel::surface
