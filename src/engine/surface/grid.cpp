/*
 * Both summaries scan all cells on each call and keep nothing, skipping cells that hold noData or
 * NaN.
 */
#include "engine/surface/grid.h"

#include <algorithm>

namespace tarvel::surface {

std::optional<std::pair<double, double>> Grid::range() const {
    std::optional<std::pair<double, double>> r;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!hasValue(i)) continue;
        const double v = values[i];
        // The first value found sets both ends; without one, the result stays empty.
        if (!r) r = std::pair{v, v};
        r->first = std::min(r->first, v);
        r->second = std::max(r->second, v);
    }
    return r;
}

std::size_t Grid::cellsWithValue() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < values.size(); ++i) n += hasValue(i) ? 1 : 0;
    return n;
}

}  // namespace tarvel::surface
