#pragma once
// What the legend shows under a layer's entry: the classes of the colours
// the layer is drawn with, read from what the map keeps of the layer (the
// colour scheme last applied, a grid's ramp). A break of one colour is a
// swatch with its range; a break graded between two colours is a strip with
// its minimum and maximum (an open end of the scheme "≤ 20" on the first
// row, "≥ 80" on the last); a layer showing the classes "Same classes"
// shares from another layer one text row naming it; the bands of a contour layer are listed level by
// level; a grid layer shows its ramp over its range, a layer made by
// "Compare Layers" its own ramp's values or classes.
#include <string>
#include <vector>

#include "common/color.h"

namespace tarvel::map_viewer {

class ViewerForm;

struct LegendRow {
    // Swatch: one colour (none: an empty box, what is not drawn); Strip:
    // colours spread evenly from low to high.
    enum class Kind { Swatch, Strip };
    Kind kind = Kind::Swatch;
    std::vector<Rgb> colors;
    double low = 0, high = 0;
    std::string text;  // "10 – 20", a level "40", a strip "9.57 – 486.5"
};

// The rows under the layer of `handle`, top first; none for a layer drawn in
// its own colours or no such layer.
std::vector<LegendRow> legendRows(const ViewerForm& f, int handle);

// At most this many contour levels are listed one by one; more are shown as
// one strip.
inline constexpr int kMostListedLevels = 40;

}  // namespace tarvel::map_viewer
