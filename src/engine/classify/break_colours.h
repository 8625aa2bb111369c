#pragma once
// The colour lists of the seven break rows: the rows' own colours and three
// ordered ramps, each from the lowest class (row 0) to the highest.
#include <array>
#include <optional>
#include <string>

#include "common/color.h"

namespace tarvel::classify {

enum class BreakColours { Default, RedYellowGreen, Viridis, Grey };

inline constexpr BreakColours kBreakColourLists[] = {BreakColours::Default, BreakColours::RedYellowGreen,
                                                     BreakColours::Viridis, BreakColours::Grey};

// The rows' colours as the window starts: yellow through olive to dark green.
inline constexpr std::array<Rgb, 7> kDefaultBreakColours = {
    rgb(255, 255, 0), rgb(192, 192, 0), rgb(128, 128, 0), rgb(0, 255, 0),
    rgb(0, 192, 0),   rgb(0, 128, 0),   rgb(0, 64, 0)};

// "Default", "Red-Yellow-Green" (diverging: low yields red, middle pale
// yellow, high green), "Viridis" (perceptually uniform: dark blue-violet to
// yellow), "Grey" (light to dark).
std::string breakColoursCaption(BreakColours list);
std::optional<BreakColours> breakColoursOfCaption(const std::string& caption);
const std::array<Rgb, 7>& breakColours(BreakColours list);

}  // namespace tarvel::classify
