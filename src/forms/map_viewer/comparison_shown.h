#pragma once
// A finished comparison in the viewer: its grids as new layers with their
// names and legends (compare_captions.h), and its summary in lblComparison.
#include "engine/surface/compare_layers.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

// Adds the comparison's grids as layers, the first lowest, and keeps its
// summary as the last comparison's. A layer the map cannot show is said in a
// message, and then none of the comparison's layers is added and the last
// comparison stays as it was.
void showComparison(ViewerForm& f, surface::Comparison comparison);

}  // namespace tarvel::map_viewer
