/*
 * Gathers the points named by shape index, pairs them with their yields by position and returns
 * both as three parallel lists. Coordinates in degrees are turned into metres on the way, on a
 * copy of the points, so the shapefile keeps its own. A check that fails ends the call with its
 * reason; no partial sample is returned.
 */
#include "forms/spatial/field_sample.h"

#include <algorithm>
#include <cmath>

#include "map/projection.h"

namespace tarvel::spatial {

using Result = geostat::Outcome<FieldSample>;

Result fieldSampleInMetres(const map::Shapefile& shapefile, const std::vector<long>& shapes,
                           const std::vector<double>& yields) {
    if (shapes.size() != yields.size())
        return Result::failure("The retained points and yields do not match.");
    const std::vector<map::Point>& all = shapefile.ShapePoints();
    std::vector<map::Point> points;
    points.reserve(shapes.size());
    for (long i : shapes) {
        if (i < 0 || static_cast<std::size_t>(i) >= all.size())
            return Result::failure("A retained point has no shape.");
        points.push_back(all[static_cast<std::size_t>(i)]);
    }

    const map::CoordinateSystem system = map::CoordinateSystem::ofVectorFile(shapefile.Path());
    // An empty list skips the projection and gives an empty sample; its bounds would stay infinite
    // and be refused below.
    if (system.defined() && system.isLongLat() && !points.empty()) {
        // The middle of the bounding box picks the zone, however the points are spread within it:
        // longitudes from -93.2 to -93.0 give -93.1.
        double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
        for (const map::Point& p : points) {
            xLow = std::min(xLow, p.x);
            xHigh = std::max(xHigh, p.x);
            yLow = std::min(yLow, p.y);
            yHigh = std::max(yHigh, p.y);
        }
        if (!std::isfinite(xLow) || !std::isfinite(xHigh) || !std::isfinite(yLow) || !std::isfinite(yHigh))
            return Result::failure("A retained point has no finite coordinates.");
        // Halves first: the sum of two large coordinates may overflow.
        const int epsg = map::utmEpsgFor(xLow / 2 + xHigh / 2, yLow / 2 + yHigh / 2);
        std::string why;
        if (!map::transformPoints(system, map::CoordinateSystem::fromEpsg(epsg), points, &why))
            return Result::failure("The points cannot be projected to metres: " + why);
    }

    FieldSample s;
    s.x.reserve(points.size());
    s.y.reserve(points.size());
    for (const map::Point& p : points) {
        s.x.push_back(p.x);
        s.y.push_back(p.y);
    }
    s.z = yields;
    return Result::success(std::move(s));
}

}  // namespace tarvel::spatial
