#pragma once
// Grids that cannot show anything, said before they are drawn: a cell size
// that gives fewer than kLeastCells × kLeastCells cells over the points, a
// search radius that leaves fewer cells than that with a value, an interval
// that draws no contour line. Each message names the value given and one
// that would work.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/surface/grid.h"

namespace tarvel::surface {

// The fewest columns and rows of a grid worth drawing.
constexpr int kLeastCells = 3;

// For a grid of fewer than kLeastCells columns or rows over width × height
// metres: "A cell size of 100000 m gives a 1 × 1 grid over 280 × 420 m; try
// 93 m or less."; nullopt when the grid is large enough, and for points
// along a line (width or height 0), which no cell size mends.
std::optional<std::string> tooCoarseGrid(const GridGeometry& grid, double width, double height);

// For fewer than kLeastCells² cells with a value, the search radius `radius`
// (metres) is named with one of kRadiusCells cells of `cellSize`, or twice
// the radius when that is not larger: "A search radius of 1 m gives 4 cells
// with a value over 280 × 420 m; try 10 m or more."; nullopt for enough.
std::optional<std::string> tooShortRadius(std::size_t cellsWithValue, double radius, double cellSize,
                                          double width, double height);

// For an interval that gives no level strictly inside [low, high]: "A
// contour interval of 50 gives no contour line over the surface's range 95.2
// – 120.3; try 2 or less."; for a flat surface that nothing can contour, so;
// nullopt when there is a line.
std::optional<std::string> noContourLine(double low, double high, double interval);

}  // namespace tarvel::surface
