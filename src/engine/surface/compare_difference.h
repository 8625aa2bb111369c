#pragma once
// The step of "Compare Layers" for two layers A and B: per common cell
// "B − A", "B / A − 1" (in per cent) and, when both surfaces have a kriging
// variance, whether the difference is significant: |B − A| ≥ 1.96·√2·σ, σ
// the larger of the two cells' kriging standard errors.
#include <cstddef>

#include "engine/surface/compare_grid.h"
#include "engine/surface/compare_surfaces.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

// |B − A| ≥ kSignificance·σ is significant: 1.96·√2.
constexpr double kSignificance = 1.96 * 1.4142135623730951;

// Values of the "significant" grid.
enum class Significance { Lower = -1, None = 0, Higher = 1 };

// Over the common cells (both layers with a value).
struct DifferenceSummary {
    std::size_t cells = 0;
    double mean = 0, sd = 0;  // of B − A (sd with n − 1)
    double shareBHigher = 0;  // share of the cells where B > A
    bool kriged = false;      // the two shares below are known
    double shareSigHigher = 0, shareSigLower = 0;
};

struct Difference {
    Grid difference;   // B − A on the common cells
    Grid relative;     // 100·(B / A − 1) where also A > 0
    Grid significant;  // a Significance per common cell (kriged only)
    DifferenceSummary summary;
};

Difference differenceOf(const CommonGrid& grid, const LayerSurface& a, const LayerSurface& b,
                        const CommonCells& common);

}  // namespace tarvel::surface
