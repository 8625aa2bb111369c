#pragma once
// "Compare Layers" in one call: two or more layers put on one common grid
// over their overlap (compare_grid.h), each layer's surface on it and their
// common cells (compare_surfaces.h), then for two layers A and B their
// difference (compare_difference.h), for three or more their stability
// (compare_stability.h). The result is numbers: grids with their colour
// ramps and their summary in the grids' metadata. What the window calls the
// layers and how it words the summary is the viewer's (map_viewer/
// compare_captions.h).
#include <optional>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/compare_difference.h"
#include "engine/surface/compare_grid.h"
#include "engine/surface/compare_stability.h"
#include "engine/surface/compare_surfaces.h"
#include "engine/surface/contour_job.h"
#include "engine/surface/grid.h"
#include "engine/surface/progress.h"

namespace tarvel::surface {

struct CompareOptions {
    // The method and grid of the point layers' surfaces, as for a contour
    // map: a cell size of 0 takes the largest of the layers' own cell sizes
    // (each from its points' spacing, a grid layer's its cells'), a radius
    // of 0 kRadiusCells cells. Smoothing is not applied.
    SurfaceOptions surface;
    double cvThreshold = 30;  // per cent: a larger CV is "unstable"
    // With kriging, the side of the square block whose mean each cell's
    // estimate is: nullopt the common grid's cell, 0 the point at the
    // cell's centre.
    std::optional<double> blockSize;
    // How far the ramp of "B − A" reaches each way from 0, in the column's
    // unit; "B / A − 1" then reaches as far in per cent of A's mean. 0: each
    // the 98th percentile of its cells' distances from 0.
    double colourRange = 0;
    // The common grid's system; empty: the first layer's that has one.
    std::string coordinateSystemWkt;
};

// What a comparison grid holds, in the order the comparison gives them.
enum class ComparisonKind {
    Difference,    // B − A
    Relative,      // B / A − 1, per cent
    Significant,   // a Significance per cell (two kriged layers)
    MeanRelative,  // mean relative yield, per cent
    CV,            // its coefficient of variation, per cent
    Stability,     // a StabilityClass per cell
};

struct ComparisonLayer {
    ComparisonKind kind = ComparisonKind::Difference;
    Grid grid;  // the summary in its metadata
    GridColorScheme scheme;
    // A difference of two kriged layers: the standard error of each cell's
    // value (of "significant": of B − A), saved as the grid's second band.
    std::optional<Grid> standardError{};
};

struct Comparison {
    std::vector<ComparisonLayer> layers;
    std::optional<DifferenceSummary> difference;  // two layers
    std::optional<StabilitySummary> stability;    // three or more
    GridGeometry geometry;                        // the common grid
};

// Fails with its reason for fewer than two layers, a point layer with fewer
// than 3 points with a number, a layer without a coordinate system beside
// one with a system, layers that do not overlap (no common cell), and a
// layer whose mean over the common cells is not positive (three or more),
// a grid of fewer than 3 × 3 cells, and a search radius given that leaves
// fewer than 9 common cells (grid_checks.h).
// Cancel gives Outcome::cancel() and nothing else.
Outcome<Comparison> compareLayers(const std::vector<CompareSource>& sources, const CompareOptions& options,
                                  const Progress& progress = {});

// The ramp of a difference: red below 0, white at 0, green above, over
// [-reach, reach] around `centre`.
GridColorScheme divergingRamp(double centre, double reach);

}  // namespace tarvel::surface
