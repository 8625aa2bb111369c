#pragma once
// The step of "Compare Layers" for two layers A and B: per common cell
// "B − A", "B / A − 1" (in per cent) and, when both surfaces have a kriging
// standard error, whether B is significantly higher or lower there:
// z = (B − A) / √(σ²_A + σ²_B) beyond the two-sided critical value at 5 %
// (geostat/kriged_difference.h), with the standard errors of both
// differences beside them.
#include <cstddef>

#include "engine/surface/compare_grid.h"
#include "engine/surface/compare_surfaces.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

// Values of the "significant" grid.
enum class Significance { Lower = -1, None = 0, Higher = 1 };

// Over the common cells (both layers with a value).
struct DifferenceSummary {
    std::size_t cells = 0;
    double mean = 0, sd = 0;  // of B − A (sd with n − 1)
    double shareBHigher = 0;  // share of the cells where B > A
    bool kriged = false;      // the three shares below are known
    // Of the cells tested (both standard errors known): B significantly
    // higher, lower, and the share significant either way that chance
    // alone gives at the level of the test (the level).
    double shareSigHigher = 0, shareSigLower = 0;
    double shareExpectedByChance = 0;
};

struct Difference {
    Grid difference;   // B − A on the common cells
    Grid relative;     // 100·(B / A − 1) where also A > 0
    Grid significant;  // a Significance per tested cell (kriged only)
    // Kriged only: the standard error of B − A, √(σ²_A + σ²_B), and of
    // B / A − 1 in per cent (to first order: 100·√(σ²_B + (B/A)²σ²_A) / A),
    // on the cells of `difference` and `relative`.
    Grid differenceError;
    Grid relativeError;
    DifferenceSummary summary;
};

Difference differenceOf(const CommonGrid& grid, const LayerSurface& a, const LayerSurface& b,
                        const CommonCells& common);

}  // namespace tarvel::surface
