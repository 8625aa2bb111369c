#pragma once
// A plain RGB picture of a grid, for a map layer to draw.
#include <vector>

#include "common/color.h"
#include "surface/color_ramps.h"
#include "surface/grid.h"

namespace tarvel::surface {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row-major, top row first
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One pixel per cell of an in-memory grid.
RgbImage imageOfGrid(const Grid& grid, const GridColorScheme& scheme);

}  // namespace tarvel::surface
