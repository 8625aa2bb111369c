#pragma once
// The words of "Compare Layers" in the viewer: the names of the layers a
// comparison adds, their legend rows and the summary line under the map.
#include <string>
#include <vector>

#include "common/color.h"
#include "engine/surface/compare_layers.h"

namespace tarvel::map_viewer {

// One row of a comparison layer's legend; `transparent`: the cells without
// a value, not drawn (no colour).
struct ComparisonLegendRow {
    std::string text;
    Rgb color = 0;
    bool transparent = false;
};

// What was compared, in the comparison's order (A, B, …): each layer's name
// as the captions use it ("2022") and its column ("" for a grid layer), and
// the unit of the columns when one is known ("t/ha").
struct ComparedLayers {
    std::vector<std::string> names;
    std::vector<std::string> columns;
    std::string unit;
};

// A layer's name for the captions: the legend's without a grid's or a
// point data set's file ending ("2022.shp" and "2022.gpkg" are "2022").
std::string comparedName(const std::string& layerName);

// "2023 − 2022 (YLD_VOL_DR)", "2023 / 2022 − 1", "2023 − 2022 significant";
// with two columns each layer's in its place ("2023 (DRY) − 2022 (WET)");
// for three or more "mean relative yield", "CV", "stability", followed by
// the column they share. Layers without a name are "A", "B", ….
std::string comparisonLayerName(surface::ComparisonKind kind, const ComparedLayers& compared = {});

// A class grid's classes with their colours; a ramp's values at its ends,
// quarters and middle, with the unit (the column's for a difference, "%"
// for the per cent ones); the ends beyond which cells take the end colours
// marked "≤" / "≥"; last the row "no value" of the cells left transparent.
std::vector<ComparisonLegendRow> comparisonLegend(const surface::ComparisonLayer& layer,
                                                  const std::string& unit = {});

// The one line of the status text: the difference's mean, SD and shares,
// or the stability's classes.
std::string comparisonSummary(const surface::Comparison& comparison, const ComparedLayers& compared = {});

}  // namespace tarvel::map_viewer
