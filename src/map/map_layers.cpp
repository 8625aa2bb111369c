/*
 * Chooses the coordinate system the map is drawn in and brings layers and labels into it. The
 * first layer fixes the system; a shapefile in another one is added as a pair, a copy converted
 * when its points are first used and the file itself, with a Conversion kept under its handle.
 * Labels go through that Conversion to the map, map rectangles back to the layer. The two lists by
 * handle must follow the layers in the model, so shapefile layers are added and removed through
 * this class.
 */
#include "map/map_layers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <ogr_srs_api.h>

#include "map/gdal_session.h"
#include "map/projected_image.h"

namespace tarvel::map {

// Two OGR transformations kept for the layer's life, so that a label or a
// select box is converted without building one each time.
struct MapLayers::Conversion {
    CoordinateSystem own, map;
    OGRCoordinateTransformationH toMap = nullptr, toLayer = nullptr;
    Conversion(const CoordinateSystem& o, const CoordinateSystem& m) : own(o), map(m) {
        detail::GdalQuiet quiet;
        toMap = OCTNewCoordinateTransformation(static_cast<OGRSpatialReferenceH>(own.handle()),
                                               static_cast<OGRSpatialReferenceH>(map.handle()));
        toLayer = OCTNewCoordinateTransformation(static_cast<OGRSpatialReferenceH>(map.handle()),
                                                 static_cast<OGRSpatialReferenceH>(own.handle()));
    }
    ~Conversion() {
        if (toMap) OCTDestroyCoordinateTransformation(toMap);
        if (toLayer) OCTDestroyCoordinateTransformation(toLayer);
    }
    // A copy would destroy the same two OGR handles a second time.
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    bool usable() const { return toMap && toLayer; }
    // Converts x and y in place; after false they may hold no usable point. A result that is not
    // finite counts as a failure even when OGR reports success.
    static bool apply(OGRCoordinateTransformationH t, double& x, double& y) {
        int ok = 0;
        if (!OCTTransformEx(t, 1, &x, &y, nullptr, &ok) || !ok) return false;
        return std::isfinite(x) && std::isfinite(y);
    }
};

namespace {

Extents normalised(const Extents& r) {
    return {std::min(r.xMin, r.xMax), std::min(r.yMin, r.yMax), std::max(r.xMin, r.xMax),
            std::max(r.yMin, r.yMax)};
}

// The box around a rectangle's outline (corners and points along the edges)
// passed through `t`; nullopt when a point cannot be converted.
std::optional<Extents> outlineBox(OGRCoordinateTransformationH t, const Extents& r) {
    // Straight edges can bend under a projection, so nine points along each side are converted,
    // not the corners alone: on a side from 0 to 80 they lie at 0, 10, 20 and so on.
    constexpr int kSteps = 8;
    bool any = false;
    Extents out;
    for (int i = 0; i <= kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        const Point edge[4] = {{r.xMin + f * (r.xMax - r.xMin), r.yMin},
                               {r.xMin + f * (r.xMax - r.xMin), r.yMax},
                               {r.xMin, r.yMin + f * (r.yMax - r.yMin)},
                               {r.xMax, r.yMin + f * (r.yMax - r.yMin)}};
        for (Point p : edge) {
            int ok = 0;
            if (!OCTTransformEx(t, 1, &p.x, &p.y, nullptr, &ok) || !ok || !std::isfinite(p.x) ||
                !std::isfinite(p.y))
                return std::nullopt;
            if (!any) {
                out = {p.x, p.y, p.x, p.y};
                any = true;
            }
            out = {std::min(out.xMin, p.x), std::min(out.yMin, p.y), std::max(out.xMax, p.x),
                   std::max(out.yMax, p.y)};
        }
    }
    return out;
}
}  // namespace

// Null means that the layer's coordinates are not converted here, or that there is no such handle.
const MapLayers::Conversion* MapLayers::conversionOf(int handle) const {
    for (const auto& [h, c] : conversions_)
        if (h == handle) return c.get();
    return nullptr;
}

int MapLayers::AddLayer(const Shapefile& shapefile, bool visible) {
    // Cleared at the start because ProjectionFailed can come with a valid handle, so a caller has
    // to look at both.
    lastError_ = NoError;
    if (!shapefile.IsOpen()) {
        fail(NotOpen);
        return -1;
    }
    const bool first = NumLayers() == 0;
    const CoordinateSystem own = CoordinateSystem::ofVectorFile(shapefile.Path());
    if (first) {
        // An empty map takes over nothing from earlier layers. When the first layer's system is
        // unknown the map's stays undefined, and later layers are not converted.
        mapSystem_ = CoordinateSystem();
        conversions_.clear();
        drawnSystems_.clear();
        // A file with no shapes has no centre to choose a zone by, so longitude/latitude itself
        // becomes the map's system. A centre at -93.4 degrees lies in zone 15, which spans -96 to
        // -90.
        if (own.defined() && own.isLongLat() && shapefile.NumShapes() > 0) {
            const Extents b = shapefile.Bounds();
            mapSystem_ = CoordinateSystem::fromEpsg(
                utmEpsgFor(std::midpoint(b.xMin, b.xMax), std::midpoint(b.yMin, b.yMax)));
        } else if (own.defined()) {
            mapSystem_ = own;
        }
    }
    int handle = -1;
    // Systems are compared by their WKT text, so one system written in two ways is converted too.
    if (own.defined() && mapSystem_.defined() && own.wkt() != mapSystem_.wkt()) {
        auto conversion = std::make_shared<const Conversion>(own, mapSystem_);
        // The shapes are converted when first drawn: a map that is only
        // coloured never reads them. Its bounds are known at once.
        std::optional<Shapefile> drawn;
        std::optional<Extents> bounds;
        if (conversion->usable()) {
            detail::GdalQuiet quiet;
            bounds = outlineBox(conversion->toMap, shapefile.Bounds());
        }
        // The callback holds its own copies of both systems, as it can run after this call has
        // returned.
        if (bounds)
            drawn = shapefile.WithPointsConvertedOnFirstUse(
                [from = own, to = mapSystem_](std::vector<Point>& pts) {
                    return transformPointsInPlace(from, to, pts);
                },
                *bounds);
        if (drawn) {
            handle = MapModel::AddLayer(*drawn, shapefile, visible);
            if (handle >= 0) conversions_.emplace_back(handle, std::move(conversion));
        } else {
            fail(ProjectionFailed);  // drawn as its coordinates stand
        }
    }
    // Reached when there was no conversion to make or it did not work out; the shapes then keep
    // the layer's own coordinates, and its own system is recorded for them.
    if (handle < 0) {
        handle = MapModel::AddLayer(shapefile, visible);
        if (handle >= 0) drawnSystems_.emplace_back(handle, own);
    } else {
        drawnSystems_.emplace_back(handle, mapSystem_);
    }
    return handle;
}

// On an empty map this sets the map's system before the model holds the layer. There is no handle
// yet, so nothing enters the two lists, and DrawnSystem is undefined for an image layer. A source
// that cannot be warped comes back unchanged, with no error code set.
std::shared_ptr<const ImageSource> MapLayers::InMapSystem(std::shared_ptr<const ImageSource> source) {
    if (!source) return source;
    const std::string wkt = source->CoordinateSystemWkt();
    const CoordinateSystem own = wkt.empty() ? CoordinateSystem() : CoordinateSystem::fromText(wkt);
    if (NumLayers() == 0) {
        mapSystem_ = CoordinateSystem();
        conversions_.clear();
        drawnSystems_.clear();
        if (own.defined() && own.isLongLat()) {
            const Extents b = source->Bounds();
            mapSystem_ = CoordinateSystem::fromEpsg(
                utmEpsgFor(std::midpoint(b.xMin, b.xMax), std::midpoint(b.yMin, b.yMax)));
        } else if (own.defined()) {
            mapSystem_ = own;
        }
    }
    if (!own.defined() || !mapSystem_.defined() || own.wkt() == mapSystem_.wkt()) return source;
    auto projected = std::make_shared<const ProjectedImage>(source, own, mapSystem_);
    if (!projected->usable()) return source;  // drawn as its coordinates stand
    return projected;
}

CoordinateSystem MapLayers::DrawnSystem(int handle) const {
    for (const auto& [h, system] : drawnSystems_)
        if (h == handle) return system;
    return {};
}

void MapLayers::RemoveAllLayers() {
    MapModel::RemoveAllLayers();
    conversions_.clear();
    drawnSystems_.clear();
    mapSystem_ = CoordinateSystem();
}

bool MapLayers::RemoveLayer(int handle) {
    if (!MapModel::RemoveLayer(handle)) {
        fail(NoSuchLayer);
        return false;
    }
    std::erase_if(conversions_, [&](const auto& c) { return c.first == handle; });
    std::erase_if(drawnSystems_, [&](const auto& d) { return d.first == handle; });
    // With the last layer gone, the next one chooses the system afresh.
    if (NumLayers() == 0) mapSystem_ = CoordinateSystem();
    return true;
}

bool MapLayers::AddLabel(int handle, const std::string& text, Rgb color, double x, double y,
                         int justification) {
    // Labels are kept with the drawn shapes, so their point must be in the map's system; x and y
    // are this call's own copies.
    if (const Conversion* c = conversionOf(handle)) {
        if (!Conversion::apply(c->toMap, x, y)) {
            fail(ProjectionFailed);
            return false;
        }
    }
    if (!MapModel::AddLabel(handle, text, color, x, y, justification)) {
        fail(layer(handle) ? NotAShapefileLayer : NoSuchLayer);
        return false;
    }
    return true;
}

std::optional<Extents> MapLayers::MapRectToLayer(int handle, const Extents& mapRect) const {
    if (!layer(handle)) return std::nullopt;
    const Extents r = normalised(mapRect);
    const Conversion* c = conversionOf(handle);
    if (!c) return r;
    detail::GdalQuiet quiet;
    return outlineBox(c->toLayer, r);
}

bool MapLayers::SelectShapes(int handle, const Extents& rect, std::vector<long>& indices) {
    indices.clear();
    // The search runs on the file's own shapes, so the rectangle needs no conversion.
    const Shapefile* sf = GetObject(handle);
    if (!sf) {
        fail(layer(handle) ? NotAShapefileLayer : NoSuchLayer);
        return false;
    }
    // False from here means that no shape was met and leaves the error code as it was.
    return sf->SelectShapes(rect, indices);
}

std::string MapLayers::ErrorMsg(int code) const {
    switch (code) {
        case NoError:
            return "No error.";
        case NoSuchLayer:
            return "There is no layer with that handle.";
        case NotAShapefileLayer:
            return "The layer is not a shapefile layer.";
        case NoSuchShape:
            return "The layer has no shape with that index.";
        case ProjectionFailed:
            return "The layer's coordinates cannot be converted to the map's coordinate system.";
        case NotOpen:
            return "The shapefile is not open.";
        default:
            return "Unknown error.";
    }
}

}  // namespace tarvel::map
