#pragma once
// A finished surface job in the viewer: its grids (and contours) as new
// layers with their legend entries. A layer the map cannot show is said in
// a message, and then none of the job's layers is added.
#include "engine/surface/compare_layers.h"
#include "engine/surface/contour_job.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

// The comparison's grids, the first lowest, with their names and legends
// (compare_captions.h) from the layers compared; its summary kept as the
// last comparison's (which stays as it was when the layers are not added).
void showComparison(ViewerForm& f, surface::Comparison comparison, const ComparedLayers& compared = {});

// The surface and above it its contours, lines black or bands graded from
// cmdMinColor to cmdMaxColor.
void showContourMap(ViewerForm& f, surface::ContourMap map, bool bands);

}  // namespace tarvel::map_viewer
