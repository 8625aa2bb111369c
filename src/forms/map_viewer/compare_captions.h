#pragma once
// The words of "Compare Layers" in the viewer: the names of the layers a
// comparison adds, their legend rows and the summary line under the map.
#include <string>
#include <vector>

#include "common/color.h"
#include "engine/surface/compare_layers.h"

namespace tarvel::map_viewer {

// One row of a comparison layer's legend.
struct ComparisonLegendRow {
    std::string text;
    Rgb color = 0;
};

// "B − A", "B / A − 1", "significant", "mean relative yield", "CV", "stability".
std::string comparisonLayerName(surface::ComparisonKind kind);

// A class grid's classes with their colours; a ramp's values at its ends,
// quarters and middle, with the unit of the kind ("%" for the per cent ones).
std::vector<ComparisonLegendRow> comparisonLegend(const surface::ComparisonLayer& layer);

// The one line of the status text: the difference's mean, SD and shares,
// or the stability's classes.
std::string comparisonSummary(const surface::Comparison& comparison);

}  // namespace tarvel::map_viewer
