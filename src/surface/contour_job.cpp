/*
 * Turns measured points into a gridded surface and its contours. Checks that need no grid come
 * first; then interpolation, optional smoothing and contouring of the resulting grid run in that
 * order inside one try block, each long stage with its own share of the progress range. Exceptions
 * from these stages come back as a failed outcome with their message, and a cancel as an outcome
 * of its own.
 */
#include "surface/contour_job.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "surface/contour_levels.h"
#include "surface/contours.h"
#include "surface/grid_layout.h"
#include "surface/interpolation.h"
#include "surface/smoothing.h"

namespace tarvel::surface {

namespace {

ContourJobResult failure(std::string message) { return ContourJobResult::failure(std::move(message)); }

}  // namespace

// A negative number passes through unchanged and is left to the level check in makeContourMap.
double contourInterval(std::string_view text) {
    const double v = leadingNumber(text);
    return v == 0 ? 1 : v;
}

ContourJobResult makeContourMap(const std::vector<SurfacePoint>& input, const ContourJobOptions& options,
                                const Progress& progress) {
    const auto method = methodFromCaption(options.method);
    if (!method) return failure("Unknown interpolation method \"" + options.method + "\".");
    std::vector<SurfacePoint> points;
    points.reserve(input.size());
    // Rows with a NaN or infinite member are dropped before the count, so five points of which
    // three lack a number are too few.
    for (const SurfacePoint& p : input)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) points.push_back(p);
    if (points.size() < 3)
        return failure("The column \"" + options.columnName + "\" has fewer than 3 points with a number.");
    double low = points[0].z, high = low;
    for (const SurfacePoint& p : points) {
        low = std::min(low, p.z);
        high = std::max(high, p.z);
    }
    // Every method but kriging stays within the points' values: the count
    // over them bounds the surface's.
    if (auto problem = levelProblem(low, high, options.interval)) return failure(*problem);

    ContourMap result;
    try {
        // A cell size of 0 is chosen from the points, and the default radius follows from the
        // cell: 4 m cells give 10 m.
        const double cell = options.cellSize > 0 ? options.cellSize : chooseCellSize(points);
        InterpolationSettings settings;
        settings.radius = options.radius > 0 ? options.radius : kRadiusCells * cell;
        settings.maxPoints = options.maxPoints;
        const GridGeometry geometry = gridOverPoints(points, cell);
        progress.check(0.02);
        result.surface = interpolate(points, geometry, *method, settings, progress.part(0.02, 0.75));
        result.surface.coordinateSystemWkt = options.coordinateSystemWkt;
        const int passes = options.smooth ? smoothingPasses(options.smoothDegree) : 0;
        if (passes > 0) smooth(result.surface, passes);
        progress.check(0.78);
        result.surfaceName = options.layerName + " " + options.columnName + " " + options.method;
        result.contoursName = result.surfaceName + " contours";
        auto& meta = result.surface.metadata;
        // Inserted at the front, ahead of entries that the interpolation has added, such as the
        // kriging model.
        meta.insert(meta.begin(), {{"TARVEL_SOURCE", options.layerName + " " + options.columnName},
                                   {"TARVEL_METHOD", options.method}});
        const std::string algorithm = gdalGridAlgorithm(*method, settings);
        // Kriging and natural neighbour have no such text, so the entry is left out for them.
        if (!algorithm.empty()) meta.emplace_back("GDAL_GRID_ALGORITHM", algorithm);
        meta.emplace_back("SMOOTHING_PASSES", std::to_string(passes));
        ContourSettings contour{options.interval, options.fill, "contours"};
        result.contours = makeContours(result.surface, contour, progress.part(0.8, 1));
    } catch (const Cancelled&) {
        // Caught before the general handler so that a cancel is not reported as a failure; the
        // partly built map is dropped on return.
        return ContourJobResult::cancel();
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    return ContourJobResult::success(std::move(result));
}

}  // namespace tarvel::surface
