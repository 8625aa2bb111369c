#pragma once
// "Compare Layers": two or more layers put on one common grid over their
// overlap. Two layers A and B give "B − A", "B / A − 1" (in per cent) and,
// with kriging, "significant": the cells where |B − A| ≥ 1.96·√2·σ, σ the
// larger of the two cells' kriging standard errors. Three or more layers
// give their stability: each layer's surface divided by its own mean over
// the common cells (relative yield), then per cell the mean relative yield
// and its coefficient of variation across the layers, and the classes
// "high, stable", "low, stable" and "unstable".
#include <optional>
#include <string>
#include <vector>

#include "engine/surface/color_ramps.h"
#include "engine/surface/contour_job.h"
#include "engine/surface/grid.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/progress.h"
#include "engine/surface/raster_cells.h"

namespace tarvel::surface {

// One layer to compare: a point layer's points with their values in one
// column, or a grid layer's cells.
struct CompareSource {
    std::string name;                  // the layer's name, for messages and metadata
    std::string column;                // a point layer's column, for messages
    std::vector<SurfacePoint> points;  // in the layer's system (metres)
    std::optional<RasterCells> cells;  // a grid layer (then points is not used)
    std::string coordinateSystemWkt;   // empty when the layer has none
};

struct CompareOptions {
    // The method and grid of the point layers' surfaces, as for a contour
    // map: a cell size of 0 takes the largest of the layers' own cell sizes
    // (each from its points' spacing, a grid layer's its cells'), a radius
    // of 0 kRadiusCells cells. Smoothing is not applied.
    SurfaceOptions surface;
    double cvThreshold = 30;  // per cent: a larger CV is "unstable"
    // The common grid's system; empty: the first layer's that has one.
    std::string coordinateSystemWkt;
};

// |B − A| ≥ kSignificance·σ is significant: 1.96·√2.
constexpr double kSignificance = 1.96 * 1.4142135623730951;

// Values of the class grid.
enum class StabilityClass { HighStable = 1, LowStable = 2, Unstable = 3 };
// Values of the "significant" grid.
enum class Significance { Lower = -1, None = 0, Higher = 1 };

struct LegendRow {
    std::string text;
    Rgb color = 0;
};

struct ComparisonLayer {
    std::string name;  // "B − A", "B / A − 1", "significant", ...
    Grid grid;         // the summary in its metadata
    GridColorScheme scheme;
    std::vector<LegendRow> legend;
};

// Over the common cells (both layers with a value).
struct DifferenceSummary {
    std::size_t cells = 0;
    double mean = 0, sd = 0;  // of B − A (sd with n − 1)
    double shareBHigher = 0;  // share of the cells where B > A
    bool kriged = false;      // the two shares below are known
    double shareSigHigher = 0, shareSigLower = 0;
};

struct StabilitySummary {
    std::size_t cells = 0;  // every layer with a value
    std::size_t layers = 0;
    double cvThreshold = 30;
    double shareHighStable = 0, shareLowStable = 0, shareUnstable = 0;
};

struct ComparisonResult {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // why it failed
    std::vector<ComparisonLayer> layers;
    std::optional<DifferenceSummary> difference;  // two layers
    std::optional<StabilitySummary> stability;    // three or more
    std::string summaryText;                      // one line for the status text
    GridGeometry geometry;                        // the common grid
};

// Fails with a message for fewer than two layers, a point layer with fewer
// than 3 points with a number, a layer without a coordinate system beside
// one with a system, layers that do not overlap (no common cell), and a
// layer whose mean over the common cells is not positive (three or more).
// Cancel leaves nothing behind.
ComparisonResult compareLayers(const std::vector<CompareSource>& sources, const CompareOptions& options,
                               const Progress& progress = {});

// The ramp of a difference: red below 0, white at 0, green above, over
// [-reach, reach] around `centre`.
GridColorScheme divergingRamp(double centre, double reach);

}  // namespace tarvel::surface
