#pragma once
// The preset colour ramps of grid layers and the colour scheme a grid is
// drawn with.
#include <string_view>
#include <vector>

#include "common/color.h"

namespace tarvel::surface {

// The preset ramps, by number:
//   0 "Greys"          black to white
//   1 "Blue to Red"    blue, white, red
//   2 "Terrain"        green, yellow, brown, white
//   3 "Cool"           light cyan to dark blue
//   4 "Yield"          red, orange, pale yellow, light green, dark green:
//                      low yield red, high yield green (the grid layers' ramp)
//   5 "Heat"           black, red, yellow, white
constexpr int kPresetRamps = 6;
std::string_view presetRampName(int ramp);  // empty for a number outside 0 .. 5

// Colour stops spread evenly over [low, high]; values between two stops are
// graded linearly; the cells without a value get noDataColor.
struct GridColorScheme {
    double low = 0, high = 1;
    std::vector<Rgb> stops;
    Rgb noDataColor = rgb(255, 255, 255);

    Rgb colorOf(double value) const;
};

// Preset ramp number ramp (taken as 4 when outside 0 .. 5) over [low, high],
// cells without a value white.
GridColorScheme presetRamp(int ramp, double low, double high);

}  // namespace tarvel::surface
