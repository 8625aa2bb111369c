#pragma once
// The smallest and the largest number in a column's cells.
#include <cstddef>
#include <optional>

#include "map/shapefile.h"

namespace tarvel::map {

struct ValueRange {
    double low = 0, high = 0;
};

// Over the cells that hold a number, from shape 0 on; nullopt when none does.
inline std::optional<ValueRange> numberRange(const NumericColumn& cells) {
    std::optional<ValueRange> range;
    for (std::size_t i = 0; i < cells.values.size(); ++i) {
        if (!cells.isNumber(static_cast<long>(i))) continue;
        const double v = cells.values[i];
        if (!range) range = ValueRange{v, v};
        if (v < range->low) range->low = v;
        if (v > range->high) range->high = v;
    }
    return range;
}

}  // namespace tarvel::map
