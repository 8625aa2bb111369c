/*
 * Makes a grid of values from scattered points by one of six methods, and ties each method to its
 * caption and full name. Interpolation checks its settings, fills the grid with no-data, sorts the
 * points into square buckets for fast radius searches and hands both to the kernel of the chosen
 * method. The kernels write their results straight into the grid. A separate function describes
 * the same settings as gdal_grid text where that tool has the method.
 */
#include "surface/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "surface/method_kernels.h"
#include "surface/point_buckets.h"

namespace tarvel::surface {

namespace {

struct MethodNames {
    Method method;
    std::string_view caption;
    std::string_view fullName;
};

// Captions double as lookup keys: methodFromCaption compares them exactly, so a changed caption
// also has to change wherever options carry it.
constexpr std::array<MethodNames, 6> kMethods{{
    {Method::IDW1, "IDW1", "Inverse Distance Weighting, power 1 (nearest points within the radius)"},
    {Method::CFWAI, "CFWAI", "Circular Fixed Window Average Interpolation"},
    {Method::OrdinaryKriging, "Ord. Kriging", "Ordinary Kriging (fitted variogram, nearest 30 points)"},
    {Method::IDW2, "IDW2", "Inverse Distance Weighting, power 2 (nearest points within the radius)"},
    {Method::CFWPAI, "CFWPAI", "Circular Fixed Window Power Average Interpolation (inverse distance, power 2)"},
    {Method::NaturalNeighbour, "Nat. Neighbor.", "Natural Neighbour (Sibson) Interpolation"},
}};

// The throw is reached only by a value without a row in the table, such as a new enumerator not
// yet added there.
const MethodNames& namesOf(Method m) {
    for (const MethodNames& n : kMethods)
        if (n.method == m) return n;
    throw std::invalid_argument("method");
}

}  // namespace

std::string_view captionOf(Method method) { return namesOf(method).caption; }
std::string_view fullNameOf(Method method) { return namesOf(method).fullName; }

std::optional<Method> methodFromCaption(std::string_view caption) {
    for (const MethodNames& n : kMethods)
        if (n.caption == caption) return n.method;
    return std::nullopt;
}

Grid interpolate(const std::vector<SurfacePoint>& points, const GridGeometry& geometry, Method method,
                 const InterpolationSettings& settings, const Progress& progress) {
    // The negated comparison turns away NaN as well as zero and negative numbers.
    if (!(settings.radius > 0) || !std::isfinite(settings.radius)) throw std::invalid_argument("The search radius must be a positive number.");
    if (settings.maxPoints < 1) throw std::invalid_argument("The number of points must be at least 1.");
    if (geometry.columns < 1 || geometry.rows < 1 || !(geometry.cellSize > 0))
        throw std::invalid_argument("The grid has no cells.");
    Grid grid;
    grid.geometry = geometry;
    grid.noData = settings.noData;
    // Every cell starts as no-data, so one that a kernel leaves alone counts as empty.
    grid.values.assign(geometry.cellCount(), settings.noData);
    // Buckets of about one cell over the grid and a margin of the radius (a
    // point beyond reaches no cell centre), but no wider than the points.
    const double reach = settings.radius + geometry.cellSize;
    // originX and originY are the top left corner, so the margin is subtracted on the left and
    // below and added on the right and above.
    double x0 = geometry.originX - reach, y0 = geometry.yMin() - reach;
    double x1 = geometry.xMax() + reach, y1 = geometry.originY + reach;
    if (!points.empty()) {
        double px0 = points[0].x, px1 = px0, py0 = points[0].y, py1 = py0;
        for (const SurfacePoint& p : points) {
            px0 = std::min(px0, p.x);
            px1 = std::max(px1, p.x);
            py0 = std::min(py0, p.y);
            py1 = std::max(py1, p.y);
        }
        x0 = std::max(x0, px0);
        y0 = std::max(y0, py0);
        // The outer max keeps the box from turning inside out when all points lie beyond the
        // margin: a margin ending at 100 and points from 150 to 200 give x0 = x1 = 150.
        x1 = std::max(x0, std::min(x1, px1));
        y1 = std::max(y0, std::min(y1, py1));
    }
    // The second term limits the box to about 16 million buckets, that is 4096 by 4096: a square
    // of 40960 m with 1 m cells gets 10 m buckets.
    const double bucket = std::max(geometry.cellSize, std::sqrt((x1 - x0) * (y1 - y0) / (16.0 * 1024 * 1024)));
    const PointBuckets buckets(points, x0, y0, x1, y1, bucket);
    const Progress work = progress.part(0, 1);
    switch (method) {
        case Method::IDW1: detail::inverseDistanceNearest(buckets, geometry, 1, settings, grid.values, work); break;
        case Method::IDW2: detail::inverseDistanceNearest(buckets, geometry, 2, settings, grid.values, work); break;
        case Method::CFWAI: detail::windowAverage(buckets, geometry, settings, grid.values, work); break;
        case Method::CFWPAI: detail::windowInverseDistance(buckets, geometry, 2, settings, grid.values, work); break;
        case Method::NaturalNeighbour: detail::naturalNeighbour(buckets, geometry, settings, grid.values, work); break;
        // Kriging takes the raw points for its variogram, and the whole grid because it also adds
        // metadata.
        case Method::OrdinaryKriging: detail::ordinaryKriging(points, buckets, grid, settings, work); break;
    }
    return grid;
}

// Text and surface agree only while the settings passed here are those given to interpolate.
std::string gdalGridAlgorithm(Method method, const InterpolationSettings& s) {
    const std::string r = shortestText(s.radius), nd = shortestText(s.noData);
    switch (method) {
        case Method::IDW1:
        case Method::IDW2:
            return std::string("invdistnn:power=") + (method == Method::IDW1 ? "1" : "2") + ":radius=" + r +
                   ":max_points=" + std::to_string(s.maxPoints) + ":nodata=" + nd;
        // Two equal radii make gdal_grid's search ellipse a circle; a radius of 10 gives
        // average:radius1=10:radius2=10:nodata=-9999.
        case Method::CFWAI: return "average:radius1=" + r + ":radius2=" + r + ":nodata=" + nd;
        case Method::CFWPAI:
            // max_points=0 means no limit, as this method uses the whole window and not the
            // nearest maxPoints.
            return "invdist:power=2:radius1=" + r + ":radius2=" + r + ":max_points=0:nodata=" + nd;
        default: return {};
    }
}

}  // namespace tarvel::surface
