/*
 * Holds a fixed table of colour stops and turns a value into a colour by blending the two stops
 * around it. presetRamp copies one table entry's stops into a scheme with the caller's range;
 * colorOf then works from the scheme alone.
 */
#include "engine/surface/color_ramps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvel::surface {

namespace {

struct Ramp {
    std::string_view name;
    std::vector<Rgb> stops;
};

const std::array<Ramp, kPresetRamps>& ramps() {
    // The position in this list is the ramp number, so reordering entries changes the ramp that a
    // number selects, including the fallback 4 in presetRamp.
    static const std::array<Ramp, kPresetRamps> list{{
        {"Greys", {rgb(0, 0, 0), rgb(255, 255, 255)}},
        {"Blue to Red", {rgb(33, 102, 172), rgb(247, 247, 247), rgb(178, 24, 43)}},
        {"Terrain", {rgb(26, 150, 65), rgb(255, 255, 128), rgb(140, 81, 10), rgb(255, 255, 255)}},
        {"Cool", {rgb(224, 243, 248), rgb(8, 48, 107)}},
        {"Yield",
         {rgb(215, 25, 28), rgb(253, 174, 97), rgb(255, 255, 191), rgb(166, 217, 106), rgb(26, 150, 65)}},
        {"Heat", {rgb(0, 0, 0), rgb(220, 30, 30), rgb(255, 220, 0), rgb(255, 255, 255)}},
    }};
    return list;
}

int channel(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

}  // namespace

std::string_view presetRampName(int ramp) {
    return ramp >= 0 && ramp < kPresetRamps ? ramps()[static_cast<std::size_t>(ramp)].name
                                            : std::string_view{};
}

Rgb GridColorScheme::colorOf(double value) const {
    if (stops.empty() || !std::isfinite(value)) return noDataColor;
    if (stops.size() == 1 || !(high > low)) return stops.front();
    const double t =
        std::clamp((value - low) / (high - low), 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    // The cap keeps i + 1 inside the list at the upper end. With 5 stops over 0 to 100, the value
    // 30 gives t = 1.2, a fifth of the way from stop 1 to stop 2; 100 gives t = 4, hence i = 3 and
    // f = 1.
    const std::size_t i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const double f = t - static_cast<double>(i);
    const Rgb a = stops[i], b = stops[i + 1];
    return rgb(channel(redOf(a), redOf(b), f), channel(greenOf(a), greenOf(b), f),
               channel(blueOf(a), blueOf(b), f));
}

GridColorScheme presetRamp(int ramp, double low, double high) {
    if (ramp < 0 || ramp >= kPresetRamps) ramp = 4;
    GridColorScheme s;
    s.low = low;
    s.high = high;
    s.stops = ramps()[static_cast<std::size_t>(ramp)].stops;
    return s;
}

}  // namespace tarvel::surface
