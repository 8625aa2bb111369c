/*
 * Checks the options and points first, then runs grid, interpolation, optional smoothing and
 * contouring in that order on one ContourMap. Each stage works on the surface the previous one
 * left, so the metadata, the interval and the lines describe the grid that is returned. Problems
 * found on the way return a message, and exceptions from the engine are turned into the same kind
 * of result, or into a cancel.
 */
#include "engine/surface/contour_job.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "engine/surface/contour_levels.h"
#include "engine/surface/grid_checks.h"
#include "engine/surface/contours.h"
#include "engine/surface/grid_layout.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/smoothing.h"

namespace tarvel::surface {

namespace {

ContourJobResult failure(std::string message) { return ContourJobResult::failure(std::move(message)); }

}  // namespace

double contourInterval(std::string_view text) { return leadingNumber(text); }

double gridSize(std::string_view text) { return leadingNumber(text); }

// The radius follows the cell size actually used, so the cell must be settled first: with neither
// given and a chosen cell of 10, the radius is 25.
SurfaceGrid surfaceGrid(const std::vector<SurfacePoint>& points, const SurfaceOptions& options) {
    SurfaceGrid g;
    const double cell = options.cellSize > 0 ? options.cellSize : chooseCellSize(points);
    g.settings.radius = options.radius > 0 ? options.radius : kRadiusCells * cell;
    g.settings.maxPoints = options.maxPoints;
    g.geometry = gridOverPoints(points, cell);
    return g;
}

ContourJobResult makeContourMap(const std::vector<SurfacePoint>& input, const ContourJobOptions& options,
                                const Progress& progress) {
    const SurfaceOptions& so = options.contour.surface;
    const std::string_view caption = captionOf(so.method);
    const double interval = options.contour.interval;
    // The negated comparison rejects NaN along with negative sizes. 0 passes, as it asks for the
    // automatic size; the radius below is tested the same way.
    if (!(so.cellSize >= 0) || !std::isfinite(so.cellSize))
        return failure("The cell size " + plainText(so.cellSize) + " is not a positive number.");
    if (!(so.radius >= 0) || !std::isfinite(so.radius))
        return failure("The search radius " + plainText(so.radius) + " is not a positive number.");
    // 0 is let through for the automatic interval; anything else must be positive and finite.
    if (interval != 0 && !(interval > 0 && std::isfinite(interval)))
        return failure("The contour interval " + plainText(interval) + " is not a positive number.");
    std::vector<SurfacePoint> points;
    points.reserve(input.size());
    // Points with a coordinate or value that is NaN or infinite are dropped here, so the minimum
    // of 3 below applies to the usable ones and the extents stay finite.
    for (const SurfacePoint& p : input)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) points.push_back(p);
    if (points.size() < 3)
        return failure("The column \"" + options.columnName + "\" has fewer than 3 points with a number.");
    // Starting from the first point is possible because at least 3 remain.
    double low = points[0].z, high = low;
    double xMin = points[0].x, xMax = xMin, yMin = points[0].y, yMax = yMin;
    for (const SurfacePoint& p : points) {
        low = std::min(low, p.z);
        high = std::max(high, p.z);
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    // Every method but kriging stays within the points' values: the count
    // over them bounds the surface's.
    if (interval != 0)
        if (const Outcome<double> count = drawableLevelCount(low, high, interval); !count)
            return failure(count.reason());

    ContourMap result;
    try {
        // Inside the try because surfaceGrid throws when the points or sizes give no grid; the
        // message then becomes the failure's reason.
        const SurfaceGrid grid = surfaceGrid(points, so);
        if (const auto coarse = tooCoarseGrid(grid.geometry, xMax - xMin, yMax - yMin))
            return failure(*coarse);
        progress.check(0.02);
        result.surface =
            interpolate(points, grid.geometry, so.method, grid.settings, progress.part(0.02, 0.75));
        // A radius typed too short leaves the grid (almost) empty.
        if (so.radius > 0) {
            // Only a radius that was given is tested. The count is taken before smoothing, so it
            // reflects what the interpolation itself reached.
            std::size_t withValue = 0;
            for (std::size_t c = 0; c < result.surface.values.size(); ++c)
                withValue += result.surface.hasValue(c);
            if (const auto shortRadius =
                    tooShortRadius(withValue, so.radius, grid.geometry.cellSize, xMax - xMin, yMax - yMin))
                return failure(*shortRadius);
        }
        result.surface.coordinateSystemWkt = options.coordinateSystemWkt;
        // A negative number of passes is treated as none, and the metadata below records the
        // number used.
        const int passes = std::max(0, so.smoothingPasses);
        // Smoothing comes before the range is read, since it can change the lowest and highest
        // values on which the automatic interval and the check for a contour line depend.
        if (passes > 0) smooth(result.surface, passes);
        progress.check(0.78);
        result.surfaceName = options.layerName + " " + options.columnName + " " + std::string(caption);
        result.contoursName = result.surfaceName + " contours";
        auto& meta = result.surface.metadata;
        // Put in front of the entries the surface already has, so source and method come first;
        // the later ones are appended.
        meta.insert(meta.begin(), {{"TARVEL_SOURCE", options.layerName + " " + options.columnName},
                                   {"TARVEL_METHOD", std::string(caption)}});
        // The entry is left out when there is no algorithm text for the method.
        const std::string algorithm = gdalGridAlgorithm(so.method, grid.settings);
        if (!algorithm.empty()) meta.emplace_back("GDAL_GRID_ALGORITHM", algorithm);
        meta.emplace_back("SMOOTHING_PASSES", std::to_string(passes));
        // There is no range when no cell has a value; the automatic interval is then worked out
        // from 0 to 0 and the check for a contour line is skipped.
        const auto range = result.surface.range();
        result.interval =
            interval != 0 ? interval : roundInterval(range ? range->first : 0, range ? range->second : 0);
        if (range)
            if (const auto none = noContourLine(range->first, range->second, result.interval))
                return failure(*none);
        // Takes the resolved interval, not the option, which may still be 0.
        ContourSettings contour{result.interval, options.contour.fill, "contours"};
        result.contours = makeContours(result.surface, contour, progress.part(0.8, 1));
    } catch (const Cancelled&) {
        // Caught ahead of the general handler so that a cancel is reported as one and not as an
        // error message. The partly built map is local and goes with the return.
        return ContourJobResult::cancel();
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    return ContourJobResult::success(std::move(result));
}

}  // namespace tarvel::surface
