#pragma once
// A raster's cells with where they lie, for reading a grid layer's values
// at other places: a surface in memory, or band 1 of a raster file.
#include <optional>
#include <string>
#include <vector>

#include "map/geometry.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

struct RasterCells {
    // GDAL's geotransform: x = g0 + col * g1 + row * g2, y = g3 + col * g4 +
    // row * g5 at a cell's top-left corner (rotated and south-up grids too).
    double geo[6] = {0, 1, 0, 0, 0, -1};
    int columns = 0, rows = 0;
    std::vector<double> values;  // row-major
    std::optional<double> noData;
    std::string coordinateSystemWkt;  // empty when not known

    // The value of the cell that holds (x, y), in the raster's own system;
    // nullopt outside the raster or where the cell has no value.
    std::optional<double> valueAt(double x, double y) const;
    // The box around the raster's four corners.
    map::Extents bounds() const;
    // The length of a cell's side (the larger of the two).
    double cellSize() const;
};

RasterCells cellsOfGrid(const Grid& grid);

// Band 1 of a raster file. Throws std::runtime_error with a message when it
// cannot be read, or holds more than maxCells cells.
RasterCells readRasterCells(const std::string& path, double maxCells = 64.0e6);

}  // namespace tarvel::surface
