/*
 * Turns an in-memory grid into a picture, pixel i taking its colour from cell i.
 * imageOfGridWithHoles starts from the result of imageOfGrid and then recolours the cells without
 * a value.
 */
#include "engine/surface/grid_image.h"

#include "map/projected_image.h"

namespace tarvel::surface {

RgbImage imageOfGrid(const Grid& grid, const GridColorScheme& scheme) {
    RgbImage image;
    image.width = grid.geometry.columns;
    image.height = grid.geometry.rows;
    image.extents = {grid.geometry.originX, grid.geometry.yMin(), grid.geometry.xMax(),
                     grid.geometry.originY};
    image.pixels.resize(grid.values.size());
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        image.pixels[i] = grid.hasValue(i) ? scheme.colorOf(grid.values[i]) : scheme.noDataColor;
    return image;
}

RgbImage imageOfGridWithHoles(const Grid& grid, const GridColorScheme& scheme) {
    RgbImage image = imageOfGrid(grid, scheme);
    std::vector<Rgb> valued;
    valued.reserve(image.pixels.size());
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        if (grid.hasValue(i)) valued.push_back(image.pixels[i]);
    // Chosen after the cells with a value are coloured, from their colours alone: a clear colour
    // that one of them also had would make that cell vanish with the holes.
    const Rgb clear = map::unusedColor(valued);
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        if (!grid.hasValue(i)) image.pixels[i] = clear;
    image.noDataColor = clear;
    return image;
}

}  // namespace tarvel::surface
