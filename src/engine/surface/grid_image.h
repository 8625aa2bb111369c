#pragma once
// A plain RGB picture of a grid, for a map layer to draw.
#include <vector>

#include "common/color.h"
#include "map/map_model.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

// The map component's image of a layer: pixels row-major, top row first,
// and the map rectangle they cover.
using RgbImage = map::RgbImage;

inline Rgb pixelAt(const RgbImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
}

// One pixel per cell of an in-memory grid, covering the grid's rectangle;
// cells without a value in the scheme's no-data colour (drawn, not left
// transparent).
RgbImage imageOfGrid(const Grid& grid, const GridColorScheme& scheme);

// The same with the cells without a value left transparent: in a colour no
// cell with a value has, which the image names as its no-data colour.
RgbImage imageOfGridWithHoles(const Grid& grid, const GridColorScheme& scheme);

}  // namespace tarvel::surface
