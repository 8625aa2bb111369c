#pragma once
// The points a surface is made from: one per shape of a layer (a point, or
// the centroid of a line or polygon) with its number in one column, in
// metres: shapes in longitude/latitude are converted to the UTM zone of
// their centre.
#include <string>
#include <vector>

#include "common/outcome.h"
#include "map/projection.h"
#include "map/shapefile.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

struct LayerPoints {
    std::vector<SurfacePoint> points;  // shapes without geometry or without a number left out
    std::string coordinateSystemWkt;   // of the points; empty when the layer's is not known
};

// shapes: the layer's shapes in `system` (the map's copy of a layer, already
// in the map's system, or a file with the system of its .prj); an undefined
// system takes the coordinates as they stand. Fails, saying why, for a layer
// without shapes or without the column, fewer than 3 shapes with a number,
// or points that cannot be put into metres.
Outcome<LayerPoints> pointsOfLayer(const map::Shapefile& shapes, int column,
                                   const map::CoordinateSystem& system);

}  // namespace tarvel::surface
