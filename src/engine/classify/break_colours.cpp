/*
 * Holds the fixed colour ramps and maps each list to its caption and its seven colours. The
 * caption lookup runs through breakColoursCaption itself, so a caption is spelled in one place
 * only.
 */
#include "engine/classify/break_colours.h"

namespace tarvel::classify {

namespace {

constexpr std::array<Rgb, 7> kRedYellowGreen = {rgb(215, 48, 39),   rgb(252, 141, 89),  rgb(254, 224, 139),
                                                rgb(255, 255, 191), rgb(217, 239, 139), rgb(145, 207, 96),
                                                rgb(26, 152, 80)};
// Seven even steps of the viridis map.
constexpr std::array<Rgb, 7> kViridis = {rgb(68, 1, 84),    rgb(68, 58, 131),  rgb(49, 104, 142),
                                         rgb(33, 144, 140), rgb(53, 183, 121), rgb(143, 215, 68),
                                         rgb(253, 231, 37)};
// Falls by 32 a step from 224 to 32, so neither pure white nor pure black occurs.
constexpr std::array<Rgb, 7> kGrey = {rgb(224, 224, 224), rgb(192, 192, 192), rgb(160, 160, 160),
                                      rgb(128, 128, 128), rgb(96, 96, 96),    rgb(64, 64, 64),
                                      rgb(32, 32, 32)};

}  // namespace

std::string breakColoursCaption(BreakColours list) {
    switch (list) {
        case BreakColours::Default:
            return "Default";
        case BreakColours::RedYellowGreen:
            return "Red-Yellow-Green";
        case BreakColours::Viridis:
            return "Viridis";
        case BreakColours::Grey:
            return "Grey";
    }
    return {};
}

// The match is exact, letter case included. Only lists named in kBreakColourLists can be found, so
// a new enum value must be added there too.
std::optional<BreakColours> breakColoursOfCaption(const std::string& caption) {
    for (const BreakColours l : kBreakColourLists)
        if (breakColoursCaption(l) == caption) return l;
    return std::nullopt;
}

// The reference is to an array of static storage duration, so callers may keep it. Default leaves
// the switch and takes the rows' own colours at the end.
const std::array<Rgb, 7>& breakColours(BreakColours list) {
    switch (list) {
        case BreakColours::RedYellowGreen:
            return kRedYellowGreen;
        case BreakColours::Viridis:
            return kViridis;
        case BreakColours::Grey:
            return kGrey;
        case BreakColours::Default:
            break;
    }
    return kDefaultBreakColours;
}

}  // namespace tarvel::classify
