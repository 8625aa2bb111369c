#pragma once
// A north-up raster of values over a rectangle of the map: the surface that
// interpolation makes, smoothing changes, contouring reads and saving writes.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvel::surface {

// A measured point: position in metres (or the map's units) and its value.
struct SurfacePoint {
    double x = 0, y = 0, z = 0;
};

// Cells of one size laid out from the top-left corner, row 0 to the north.
struct GridGeometry {
    double originX = 0;  // west edge
    double originY = 0;  // north edge
    double cellSize = 1;
    int columns = 0;
    int rows = 0;

    std::size_t cellCount() const {
        return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    }
    double xMax() const { return originX + cellSize * columns; }
    double yMin() const { return originY - cellSize * rows; }
    double centreX(int column) const { return originX + (column + 0.5) * cellSize; }
    double centreY(int row) const { return originY - (row + 0.5) * cellSize; }
};

// How the values are kept when the grid is saved; in memory they are doubles
// (a Float32 grid holds values already rounded to float).
enum class CellType { Float32, Float64 };

struct Grid {
    GridGeometry geometry;
    CellType cellType = CellType::Float64;
    double noData = -9999;
    std::vector<double> values;       // row-major, row 0 first; noData where a cell has no value
    std::string coordinateSystemWkt;  // empty when not known
    // How the surface was made, as NAME=value pairs for the saved file.
    std::vector<std::pair<std::string, std::string>> metadata;

    bool hasValue(std::size_t cell) const { return values[cell] != noData && values[cell] == values[cell]; }
    double at(int column, int row) const {
        return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(geometry.columns) +
                      static_cast<std::size_t>(column)];
    }
    // The smallest and largest value, nullopt when no cell has one.
    std::optional<std::pair<double, double>> range() const;
    std::size_t cellsWithValue() const;
};

}  // namespace tarvel::surface
