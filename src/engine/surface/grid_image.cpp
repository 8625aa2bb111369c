#include "engine/surface/grid_image.h"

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

}  // namespace tarvel::surface
