#include "map/projection.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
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

namespace {

// The state of a file and of its .prj as the system was read from them:
// canonical path, then size, modification time and inode of each; empty
// when the file cannot be stated (a virtual GDAL path), which is not kept.
std::string systemFileStamp(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    if (ec) return {};
    std::string stamp = canonical.string();
    std::filesystem::path prj = canonical;
    for (const std::string& p : {canonical.string(), prj.replace_extension(".prj").string(),
                                 prj.replace_extension(".PRJ").string()}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) {
            stamp += "|-";
            continue;
        }
        stamp += '|' + std::to_string(st.st_size) + ',' + std::to_string(st.st_mtim.tv_sec) + '.' +
                 std::to_string(st.st_mtim.tv_nsec) + ',' + std::to_string(st.st_ino);
    }
    return stamp;
}

}  // namespace

CoordinateSystem CoordinateSystem::ofVectorFile(const std::string& path) {
    if (const std::optional<std::string> wkt = detail::otherSourceSystem(path))
        return wkt->empty() ? CoordinateSystem() : fromText(*wkt);
    // Opening a large shapefile reads its whole index: the systems of the
    // last few files asked for are kept, and an unchanged file is not
    // opened again for its system.
    struct Known {
        std::string stamp;
        CoordinateSystem system;
    };
    static std::mutex knownMutex;
    static std::list<Known> known;  // most recent first
    constexpr std::size_t kKnownFiles = 4;
    const std::string stamp = systemFileStamp(path);
    // Each caller gets a system of its own, as OGR's are not to be shared
    // between threads.
    auto own = [](const CoordinateSystem& system) {
        CoordinateSystem copy;
        if (system.impl_) copy.impl_ = std::make_shared<Impl>(OSRClone(system.impl_->srs));
        return copy;
    };
    if (!stamp.empty()) {
        std::lock_guard lock(knownMutex);
        for (const Known& k : known)
            if (k.stamp == stamp) return own(k.system);
    }

    detail::GdalQuiet quiet;
    CoordinateSystem cs;
    detail::Dataset ds = detail::openVector(path);
    if (!ds || GDALDatasetGetLayerCount(ds.get()) < 1) return cs;
    if (OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(GDALDatasetGetLayer(ds.get(), 0)))
        cs.impl_ = std::make_shared<Impl>(OSRClone(layerSrs));
    if (!stamp.empty() && systemFileStamp(path) == stamp) {
        std::lock_guard lock(knownMutex);
        known.push_front({stamp, own(cs)});
        if (known.size() > kKnownFiles) known.pop_back();
    }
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

std::string CoordinateSystem::esriWkt() const {
    if (!impl_) return {};
    char* text = nullptr;
    const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
    std::string out;
    if (OSRExportToWktEx(impl_->srs, &text, options) == OGRERR_NONE && text) out = text;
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

// The threads n points are converted on: one for each 65 536 points, at
// most the hardware's and 16.
unsigned conversionThreads(std::size_t n) {
    constexpr std::size_t kPointsPerThread = 1 << 16;
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp<std::size_t>(n / kPointsPerThread, 1, std::min(hardware, 16u)));
}

// The two systems of a conversion, copied once for each of `threads` threads.
struct ThreadSystems {
    std::vector<std::unique_ptr<SystemCopy>> from, to;
};
ThreadSystems systemsPerThread(OGRSpatialReferenceH fromSrs, OGRSpatialReferenceH toSrs, unsigned threads) {
    detail::GdalQuiet quiet;
    ThreadSystems copies;
    for (unsigned t = 0; t < threads; ++t) {
        copies.from.push_back(std::make_unique<SystemCopy>(fromSrs));
        copies.to.push_back(std::make_unique<SystemCopy>(toSrs));
    }
    return copies;
}

// Converts pts[0, count) where they are, a piece of kPiece points at a
// time through buffers of that size, with a transformation of its own made
// on the calling thread. The value says whether every point was converted
// to finite coordinates; a failure with OGR's reason (which may be empty)
// when the transformation cannot be made.
Outcome<bool> transformInPlace(OGRSpatialReferenceH from, OGRSpatialReferenceH to, Point* pts,
                               std::size_t count, const std::atomic<bool>& stop) {
    detail::GdalQuiet quiet;
    OGRCoordinateTransformationH ct = OCTNewCoordinateTransformation(from, to);
    if (!ct) return Outcome<bool>::failure(quiet.lastMessage());
    constexpr std::size_t kPiece = 1 << 14;
    std::vector<double> xs(std::min(kPiece, count)), ys(xs.size());
    std::vector<int> ok(xs.size());
    bool all = true;
    for (std::size_t start = 0; start < count && all && !stop.load(std::memory_order_relaxed);
         start += kPiece) {
        const std::size_t part = std::min(kPiece, count - start);
        for (std::size_t i = 0; i < part; ++i) {
            xs[i] = pts[start + i].x;
            ys[i] = pts[start + i].y;
        }
        all = OCTTransformEx(ct, static_cast<int>(part), xs.data(), ys.data(), nullptr, ok.data()) != 0;
        for (std::size_t i = 0; i < part && all; ++i)
            all = ok[i] && std::isfinite(xs[i]) && std::isfinite(ys[i]);
        if (all)
            for (std::size_t i = 0; i < part; ++i) pts[start + i] = {xs[i], ys[i]};
    }
    OCTDestroyCoordinateTransformation(ct);
    return Outcome<bool>::success(all);
}

}  // namespace

bool transformPointsInPlace(const CoordinateSystem& from, const CoordinateSystem& to,
                            std::vector<Point>& points, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!from.defined() || !to.defined()) return fail("the coordinate system is not known.");
    const std::size_t n = points.size();
    const auto fromSrs = static_cast<OGRSpatialReferenceH>(from.handle());
    const auto toSrs = static_cast<OGRSpatialReferenceH>(to.handle());
    const unsigned threads = conversionThreads(n);
    std::atomic<bool> stop{false};
    std::vector<Outcome<bool>> slices(threads, Outcome<bool>::success(false));
    if (threads == 1) {
        slices[0] = transformInPlace(fromSrs, toSrs, points.data(), n, stop);
    } else {
        const ThreadSystems copies = systemsPerThread(fromSrs, toSrs, threads);
        runWorkers(threads, [&](unsigned t) {
            const std::size_t begin = n * t / threads, end = n * (t + 1) / threads;
            slices[t] = transformInPlace(copies.from[t]->srs, copies.to[t]->srs, points.data() + begin,
                                         end - begin, stop);
            if (!slices[t].ok() || !*slices[t]) stop = true;
        });
    }
    for (const Outcome<bool>& slice : slices) {
        if (!slice.ok() && !slice.reason().empty())
            return fail("no conversion between the two coordinate systems (" + slice.reason() + ").");
        if (!slice.ok() || !*slice)
            return fail("a point cannot be converted to the map's coordinate system.");
    }
    return true;
}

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
    const unsigned threads = conversionThreads(n);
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
        const ThreadSystems copies = systemsPerThread(fromSrs, toSrs, threads);
        std::vector<Outcome<bool>> slices(threads, Outcome<bool>::success(false));
        runWorkers(threads, [&](unsigned t) {
            const std::size_t begin = n * t / threads, end = n * (t + 1) / threads;
            slices[t] = transformSlice(copies.from[t]->srs, copies.to[t]->srs, xs.data() + begin,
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
