#include "engine/surface/grid_checks.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "engine/surface/contour_job.h"
#include "engine/surface/contour_levels.h"

namespace tarvel::surface {

namespace {

// v with two significant digits, rounded towards 0 (down) or away (up),
// so that the size suggested keeps the side of the limit it is on.
double roundedTo2(double v, bool up) {
    if (!(v > 0) || !std::isfinite(v)) return v;
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return (up ? std::ceil(v / scale - 1e-9) : std::floor(v / scale + 1e-9)) * scale;
}

// v to 4 significant digits, written out in full ("100000", "279.8").
std::string shown(double v) {
    if (!(v != 0) || !std::isfinite(v)) return plainText(v);
    const double scale = std::pow(10.0, std::floor(std::log10(std::abs(v))) - 3);
    return plainText(std::round(v / scale) * scale);
}

std::string metres(double v) { return shown(v) + " m"; }

std::string over(double width, double height) {
    return " over " + shown(width) + " × " + shown(height) + " m";
}

}  // namespace

std::optional<std::string> tooCoarseGrid(const GridGeometry& grid, double width, double height) {
    if (grid.columns >= kLeastCells && grid.rows >= kLeastCells) return std::nullopt;
    // Points along a line give one row (or column) whatever the cell size:
    // not a size to mend.
    const double fits = roundedTo2(std::min(width, height) / kLeastCells, false);
    if (!(fits > 0)) return std::nullopt;
    const std::string text = "A cell size of " + metres(grid.cellSize) + " gives a " +
                             std::to_string(grid.columns) + " × " + std::to_string(grid.rows) + " grid" +
                             over(width, height);
    // A side of w metres has at least w / cell cells of a grid snapped to
    // multiples of the cell size.
    return text + "; try " + metres(fits) + " or less.";
}

std::optional<std::string> tooShortRadius(std::size_t cellsWithValue, double radius, double cellSize,
                                          double width, double height) {
    if (cellsWithValue >= static_cast<std::size_t>(kLeastCells * kLeastCells)) return std::nullopt;
    const double wider = roundedTo2(std::max(kRadiusCells * cellSize, 2 * radius), true);
    return "A search radius of " + metres(radius) + " gives " + std::to_string(cellsWithValue) +
           (cellsWithValue == 1 ? " cell" : " cells") + " with a value" + over(width, height) + "; try " +
           metres(wider) + " or more.";
}

std::optional<std::string> noContourLine(double low, double high, double interval) {
    if (!levelsInside(low, high, interval).empty()) return std::nullopt;
    if (!(high > low)) return "The surface is " + shown(low) + " in every cell: it has no contour line.";
    const double fits = roundInterval(low, high);
    return "A contour interval of " + shown(interval) + " gives no contour line over the surface's range " +
           shown(low) + " – " + shown(high) + "; try " + shown(std::min(fits, interval)) + " or less.";
}

}  // namespace tarvel::surface
