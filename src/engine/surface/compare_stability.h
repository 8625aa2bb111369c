#pragma once
// The step of "Compare Layers" for three or more layers: their stability.
// Each layer's surface is divided by its own mean over the common cells
// (relative yield); per cell the mean relative yield and its coefficient of
// variation across the layers give the classes "high, stable", "low,
// stable" and "unstable".
#include <cstddef>

#include "common/outcome.h"
#include "engine/surface/compare_grid.h"
#include "engine/surface/compare_surfaces.h"
#include "engine/surface/grid.h"

namespace tarvel::surface {

// Values of the class grid.
enum class StabilityClass { HighStable = 1, LowStable = 2, Unstable = 3 };

struct StabilitySummary {
    std::size_t cells = 0;  // every layer with a value
    std::size_t layers = 0;
    double cvThreshold = 30;
    double shareHighStable = 0, shareLowStable = 0, shareUnstable = 0;
};

struct Stability {
    Grid meanRelative;  // per cent
    Grid cv;            // per cent; no value where the mean relative yield is not positive
    Grid classes;       // a StabilityClass per common cell
    StabilitySummary summary;
};

// `cvThreshold` in per cent: a larger CV is "unstable". Fails for a layer
// whose mean over the common cells is not positive.
Outcome<Stability> stabilityOf(const CommonGrid& grid, const std::vector<LayerSurface>& surfaces,
                               const CommonCells& common, double cvThreshold);

}  // namespace tarvel::surface
