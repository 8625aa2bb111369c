#include "map/projection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "common/outcome.h"
#include "common/run_workers.h"
#include "map/gdal_session.h"
#include "map/vector_source.h"

namespace tarvel::map {

struct CoordinateSystem::Impl {
    OGRSpatialReferenceH srs = nullptr;
    explicit Impl(OGRSpatialReferenceH s) : srs(s) {
        OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    }
    ~Impl() { OSRDestroySpatialReference(srs); }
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
    if (const std::optional<std::string> wkt = detail::otherSourceSystem(path))
        return wkt->empty() ? CoordinateSystem() : fromText(*wkt);
    detail::GdalQuiet quiet;
    CoordinateSystem cs;
    detail::Dataset ds = detail::openVector(path);
    if (!ds || GDALDatasetGetLayerCount(ds.get()) < 1) return cs;
    OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(GDALDatasetGetLayer(ds.get(), 0));
    if (!layerSrs) return cs;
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
    CPLFree(text);
    return out;
}

void* CoordinateSystem::handle() const { return impl_ ? impl_->srs : nullptr; }

int utmEpsgFor(double longitude, double latitude) {
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return 0;
    // Longitudes wrapped to [-180, 180); zone 1 starts at -180.
    double lon = std::fmod(longitude + 180.0, 360.0);
    if (lon < 0) lon += 360.0;
    const int zone = std::clamp(static_cast<int>(std::floor(lon / 6.0)) + 1, 1, 60);
    return (latitude < 0 ? 32700 : 32600) + zone;
}

namespace {

// Converts xs/ys[begin, end) with a transformation of its own, made on the
// calling thread from the two systems given; ok[i] is set per point. The
// value says whether OCTTransformEx converted the slice; a failure, with
// OGR's reason (which may be empty), when the transformation cannot be made.
Outcome<bool> transformSlice(OGRSpatialReferenceH from, OGRSpatialReferenceH to, double* xs, double* ys,
                             int* ok, std::size_t count) {
    detail::GdalQuiet quiet;
    OGRCoordinateTransformationH ct = OCTNewCoordinateTransformation(from, to);
    if (!ct) return Outcome<bool>::failure(quiet.lastMessage());
    // OCTTransformEx takes an int count: convert in slices.
    constexpr std::size_t kSlice = 1 << 20;
    bool all = true;
    for (std::size_t start = 0; start < count && all; start += kSlice) {
        const std::size_t part = std::min(kSlice, count - start);
        all = OCTTransformEx(ct, static_cast<int>(part), xs + start, ys + start, nullptr, ok + start) != 0;
    }
    OCTDestroyCoordinateTransformation(ct);
    return Outcome<bool>::success(all);
}

// A copy of a system for one thread: OGR's systems and transformations are
// not to be shared between threads.
struct SystemCopy {
    OGRSpatialReferenceH srs;
    explicit SystemCopy(OGRSpatialReferenceH s) : srs(OSRClone(s)) {
        OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    }
    ~SystemCopy() { OSRDestroySpatialReference(srs); }
    SystemCopy(const SystemCopy&) = delete;
    SystemCopy& operator=(const SystemCopy&) = delete;
};

}  // namespace

bool transformPoints(const CoordinateSystem& from, const CoordinateSystem& to, std::vector<Point>& points,
                     std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!from.defined() || !to.defined()) return fail("the coordinate system is not known.");
    const std::size_t n = points.size();
    std::vector<double> xs(n), ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
    }
    std::vector<int> ok(n, 0);
    const auto fromSrs = static_cast<OGRSpatialReferenceH>(from.handle());
    const auto toSrs = static_cast<OGRSpatialReferenceH>(to.handle());

    // Many points are converted on several threads, each on its own slice
    // with its own copies of the systems; every point is converted alone,
    // so the result is the same as on one thread.
    constexpr std::size_t kPointsPerThread = 1 << 16;
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const auto threads =
        static_cast<unsigned>(std::clamp<std::size_t>(n / kPointsPerThread, 1, std::min(hardware, 16u)));
    // A slice whose transformation cannot be made ends the conversion with
    // OGR's reason; without one, its points count as not converted.
    auto refused = [&](const Outcome<bool>& slice) {
        return fail("no conversion between the two coordinate systems (" + slice.reason() + ").");
    };
    auto hasReason = [](const Outcome<bool>& slice) { return !slice.ok() && !slice.reason().empty(); };
    bool all = true;
    if (threads == 1) {
        const Outcome<bool> slice = transformSlice(fromSrs, toSrs, xs.data(), ys.data(), ok.data(), n);
        if (hasReason(slice)) return refused(slice);
        all = slice.ok() && *slice;
    } else {
        std::vector<std::unique_ptr<SystemCopy>> fromCopies, toCopies;
        {
            detail::GdalQuiet quiet;
            for (unsigned t = 0; t < threads; ++t) {
                fromCopies.push_back(std::make_unique<SystemCopy>(fromSrs));
                toCopies.push_back(std::make_unique<SystemCopy>(toSrs));
            }
        }
        std::vector<Outcome<bool>> slices(threads, Outcome<bool>::success(false));
        runWorkers(threads, [&](unsigned t) {
            const std::size_t begin = n * t / threads, end = n * (t + 1) / threads;
            slices[t] = transformSlice(fromCopies[t]->srs, toCopies[t]->srs, xs.data() + begin,
                                       ys.data() + begin, ok.data() + begin, end - begin);
        });
        for (unsigned t = 0; t < threads && all; ++t) {
            if (hasReason(slices[t])) return refused(slices[t]);
            all = slices[t].ok() && *slices[t];
        }
    }
    for (std::size_t i = 0; i < n && all; ++i) all = ok[i] && std::isfinite(xs[i]) && std::isfinite(ys[i]);
    if (!all) return fail("a point cannot be converted to the map's coordinate system.");
    for (std::size_t i = 0; i < n; ++i) points[i] = {xs[i], ys[i]};
    return true;
}

}  // namespace tarvel::map
