/*
 * Turns a degree text into a bounded number of passes and runs the weighted mean over the grid
 * that many times. A pass reads the grid's values and writes to a second array, and the two are
 * swapped at its end, so no cell sees a neighbour already smoothed in the same pass.
 */
#include "engine/surface/smoothing.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace tarvel::surface {

int smoothingPasses(std::string_view degreeText) {
    const double v = leadingNumber(degreeText);
    // NaN must be caught here: std::clamp would let it through, and its cast to int is undefined.
    if (std::isnan(v)) return kMinSmoothingPasses;
    const double r = std::round(v);
    // Clamped while still a double, because a value such as 1e12 does not fit an int.
    return static_cast<int>(
        std::clamp(r, static_cast<double>(kMinSmoothingPasses), static_cast<double>(kMaxSmoothingPasses)));
}

void smooth(Grid& grid, int passes) {
    const int cols = grid.geometry.columns, rows = grid.geometry.rows;
    if (cols < 1 || rows < 1) return;
    std::vector<double> next(grid.values.size());
    std::vector<char> has(grid.values.size());
    // Taken once, as passes never change which cells have a value.
    for (std::size_t i = 0; i < has.size(); ++i) has[i] = grid.hasValue(i);
    static constexpr double kWeight[3] = {1, 2, 1};
    for (int pass = 0; pass < passes; ++pass) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const std::size_t k = static_cast<std::size_t>(r) * cols + c;
                if (!has[k]) {
                    // Copied because the swap makes this array the grid's own.
                    next[k] = grid.values[k];
                    continue;
                }
                double sum = 0, weight = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    const int rr = r + dr;
                    if (rr < 0 || rr >= rows) continue;
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int cc = c + dc;
                        if (cc < 0 || cc >= cols) continue;
                        const std::size_t j = static_cast<std::size_t>(rr) * cols + cc;
                        if (!has[j]) continue;
                        // 4 for the cell itself, 2 for side neighbours and 1 for diagonal ones: 16
                        // in the open, 9 in a corner of a full grid.
                        const double w = kWeight[dr + 1] * kWeight[dc + 1];
                        sum += w * grid.values[j];
                        weight += w;
                    }
                }
                // The weight is at least 4, since the cell counts itself.
                next[k] = sum / weight;
            }
        grid.values.swap(next);
    }
}

}  // namespace tarvel::surface
