#pragma once
// The points a surface is made from: one per shape of a layer (a point, or
// the centroid of a line or polygon) with its number in one column, in
// metres: a layer in longitude/latitude is converted to the UTM zone of its
// centre.
#include <string>
#include <vector>

#include "map_component/shapefile.h"
#include "surface/grid.h"

namespace tarvel::surface {

struct LayerPoints {
    std::vector<SurfacePoint> points;  // shapes without geometry or without a number left out
    std::string coordinateSystemWkt;   // of the points; empty when the layer's is not known
    std::string failure;               // why there are no points (then points is empty)
};

// The layer's coordinate system is read from the file beside the layer
// (its .prj); a layer without one is taken as it is.
LayerPoints pointsOfLayer(const map::Shapefile& layer, int column);

}  // namespace tarvel::surface
