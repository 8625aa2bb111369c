/*
 * Wraps GDAL/OGR spatial references in a copyable value type and converts arrays of points between
 * two such systems. The factory functions signal failure by returning an object with no reference
 * attached, so callers test defined() instead of catching an error. Conversion takes the raw
 * handles of both systems, builds a transformation for that one call and releases it before
 * checking the results.
 */
#include "map_component/projection.h"

#include <algorithm>
#include <cmath>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "map_component/gdal_session.h"

namespace tarvel::map {

struct CoordinateSystem::Impl {
    OGRSpatialReferenceH srs = nullptr;
    explicit Impl(OGRSpatialReferenceH s) : srs(s) {
        // Fixes x as longitude and y as latitude for geographic systems; otherwise GDAL 3 follows
        // the authority's axis order, which for EPSG:4326 puts latitude first and would swap the
        // coordinates.
        OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    }
    ~Impl() { OSRDestroySpatialReference(srs); }
    // A copy would destroy the same handle twice.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

CoordinateSystem::CoordinateSystem() = default;
CoordinateSystem::~CoordinateSystem() = default;
CoordinateSystem::CoordinateSystem(const CoordinateSystem& other) = default;
CoordinateSystem& CoordinateSystem::operator=(const CoordinateSystem& other) = default;

CoordinateSystem CoordinateSystem::fromEpsg(int code) {
    detail::GdalQuiet quiet;
    CoordinateSystem cs;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromEPSG(srs, code) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        return cs;
    }
    cs.impl_ = std::make_shared<Impl>(srs);
    return cs;
}

CoordinateSystem CoordinateSystem::fromText(const std::string& definition) {
    detail::GdalQuiet quiet;
    CoordinateSystem cs;
    if (definition.empty()) return cs;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRSetFromUserInput(srs, definition.c_str()) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        return cs;
    }
    cs.impl_ = std::make_shared<Impl>(srs);
    return cs;
}

CoordinateSystem CoordinateSystem::ofVectorFile(const std::string& path) {
    detail::GdalQuiet quiet;
    CoordinateSystem cs;
    detail::Dataset ds = detail::openVector(path);
    if (!ds || GDALDatasetGetLayerCount(ds.get()) < 1) return cs;
    OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(GDALDatasetGetLayer(ds.get(), 0));
    if (!layerSrs) return cs;
    // The layer's reference belongs to the dataset, while Impl destroys what it holds, so it needs
    // a clone of its own.
    cs.impl_ = std::make_shared<Impl>(OSRClone(layerSrs));
    return cs;
}

bool CoordinateSystem::defined() const { return impl_ != nullptr; }

bool CoordinateSystem::isLongLat() const { return impl_ && OSRIsGeographic(impl_->srs); }

std::string CoordinateSystem::wkt() const {
    if (!impl_) return {};
    char* text = nullptr;
    std::string out;
    if (OSRExportToWkt(impl_->srs, &text) == OGRERR_NONE && text) out = text;
    // Runs after a failed export too; CPLFree accepts null.
    CPLFree(text);
    return out;
}

void* CoordinateSystem::handle() const { return impl_ ? impl_->srs : nullptr; }

// Longitude 10, latitude 52 gives 190 / 6, floored to 31, so zone 32 and code 32632. The equator
// counts as north, and longitude 180 wraps round to zone 1.
int utmEpsgFor(double longitude, double latitude) {
    // Longitudes wrapped to [-180, 180); zone 1 starts at -180.
    double lon = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its dividend: longitude -190 gives -10, which becomes 350 and so zone
    // 59.
    if (lon < 0) lon += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would give zone 61
    // without the clamp.
    const int zone = std::clamp(static_cast<int>(std::floor(lon / 6.0)) + 1, 1, 60);
    return (latitude < 0 ? 32700 : 32600) + zone;
}

bool transformPoints(const CoordinateSystem& from, const CoordinateSystem& to, std::vector<Point>& points,
                     std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!from.defined() || !to.defined()) return fail("the coordinate system is not known.");
    detail::GdalQuiet quiet;
    OGRCoordinateTransformationH ct = OCTNewCoordinateTransformation(
        static_cast<OGRSpatialReferenceH>(from.handle()), static_cast<OGRSpatialReferenceH>(to.handle()));
    if (!ct) return fail("no conversion between the two coordinate systems (" + quiet.lastMessage() + ").");
    const std::size_t n = points.size();
    std::vector<double> xs(n), ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
    }
    std::vector<int> ok(n, 0);
    // OCTTransformEx takes an int count: convert in slices.
    constexpr std::size_t kSlice = 1 << 20;
    // One failed slice ends the loop. With 2,500,000 points there are three slices, the last of
    // 402,848.
    bool all = true;
    for (std::size_t start = 0; start < n && all; start += kSlice) {
        const std::size_t count = std::min(kSlice, n - start);
        all = OCTTransformEx(ct, static_cast<int>(count), xs.data() + start, ys.data() + start, nullptr,
                             ok.data() + start) != 0;
    }
    OCTDestroyCoordinateTransformation(ct);
    for (std::size_t i = 0; i < n && all; ++i)
        all = ok[i] && std::isfinite(xs[i]) && std::isfinite(ys[i]);
    if (!all) return fail("a point cannot be converted to the map's coordinate system.");
    // Written back only after every point has passed, so on failure the caller's points are
    // unchanged; intoMapSystem relies on this to go on in the original metres.
    for (std::size_t i = 0; i < n; ++i) points[i] = {xs[i], ys[i]};
    return true;
}

}  // namespace tarvel::map
