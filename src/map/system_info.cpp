/*
 * Describes a coordinate system for display and scale, and converts its points to WGS 84.
 * systemInfo tries ever looser ways to find an EPSG code, each only while the code is still 0, and
 * systemText turns the result into a line of text. LonLatConverter builds its transformation once
 * and destroys it with itself, while roundBarLength is plain arithmetic on metres.
 */
#include "map/system_info.h"

#include <cmath>
#include <cstdlib>

#include <cpl_conv.h>
#include <ogr_srs_api.h>

#include "map/gdal_session.h"

namespace tarvel::map {

SystemInfo systemInfo(const CoordinateSystem& cs) {
    SystemInfo info;
    auto srs = static_cast<OGRSpatialReferenceH>(cs.handle());
    if (!srs) return info;
    detail::GdalQuiet quiet;
    info.longLat = cs.isLongLat();
    if (const char* name = OSRGetName(srs)) info.name = name;
    const char* authority = OSRGetAuthorityName(srs, nullptr);
    const char* code = OSRGetAuthorityCode(srs, nullptr);
    if (authority && code && std::string(authority) == "EPSG") info.epsg = std::atoi(code);
    if (info.epsg == 0) {
        // A .prj names no authority: look the system up among EPSG's.
        OGRSpatialReferenceH copy = OSRClone(srs);
        // Identification writes the authority it finds into the object it is given, so it works on
        // a clone and leaves the caller's system unchanged.
        if (OSRAutoIdentifyEPSG(copy) == OGRERR_NONE) {
            const char* a = OSRGetAuthorityName(copy, nullptr);
            const char* c = OSRGetAuthorityCode(copy, nullptr);
            if (a && c && std::string(a) == "EPSG") info.epsg = std::atoi(c);
        }
        OSRDestroySpatialReference(copy);
    }
    if (info.epsg == 0) {
        // The best of PROJ's matches, when it is sure of it.
        int count = 0;
        int* confidence = nullptr;
        OGRSpatialReferenceH* matches = OSRFindMatches(srs, nullptr, &count, &confidence);
        // Confidence is a percentage and the matches come best first, so only the first needs
        // testing.
        if (matches && count > 0 && confidence && confidence[0] >= 90) {
            const char* a = OSRGetAuthorityName(matches[0], nullptr);
            const char* c = OSRGetAuthorityCode(matches[0], nullptr);
            if (a && c && std::string(a) == "EPSG") info.epsg = std::atoi(c);
        }
        if (matches) OSRFreeSRSArray(matches);
        CPLFree(confidence);
    }
    if (!info.longLat) {
        // A system in international feet gives 0.3048; a unit that is not a positive finite number
        // leaves the default of 1.
        const double m = OSRGetLinearUnits(srs, nullptr);
        if (m > 0 && std::isfinite(m)) info.metresPerUnit = m;
    } else {
        // A degree of latitude, near enough for a scale.
        info.metresPerUnit = 6378137.0 * M_PI / 180.0;
    }
    return info;
}

std::string systemText(const SystemInfo& info) {
    if (info.name.empty() && info.epsg == 0) return "unknown coordinate system";
    std::string s = info.epsg ? "EPSG:" + std::to_string(info.epsg) : std::string();
    if (!info.name.empty()) s += (s.empty() ? "" : " ") + info.name;
    return s;
}

LonLatConverter::LonLatConverter(const CoordinateSystem& from)
    : from_(from), to_(CoordinateSystem::fromEpsg(4326)) {
    // With either system undefined transform_ stays null, and toLonLat then answers nullopt for
    // every point.
    if (!from_.defined() || !to_.defined()) return;
    detail::GdalQuiet quiet;
    transform_ = OCTNewCoordinateTransformation(static_cast<OGRSpatialReferenceH>(from_.handle()),
                                                static_cast<OGRSpatialReferenceH>(to_.handle()));
}

LonLatConverter::~LonLatConverter() {
    if (transform_) OCTDestroyCoordinateTransformation(static_cast<OGRCoordinateTransformationH>(transform_));
}

std::optional<Point> LonLatConverter::toLonLat(const Point& p) const {
    if (!transform_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    // Copies, because OCTTransform overwrites its arguments in place.
    double x = p.x, y = p.y;
    detail::GdalQuiet quiet;
    if (!OCTTransform(static_cast<OGRCoordinateTransformationH>(transform_), 1, &x, &y, nullptr))
        return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Point{x, y};
}

double roundBarLength(double maxMetres) {
    // Written as a negation so that NaN is refused too.
    if (!(maxMetres > 0) || !std::isfinite(maxMetres)) return 0;
    // For 730 the power is 100 and 500 fits; for 300, 500 is too long and 200 is taken. The slight
    // tolerance below absorbs rounding in the products.
    const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= maxMetres * (1 + 1e-12)) return step * power;
    return power / 2;  // not reached: power <= maxMetres
}

}  // namespace tarvel::map
