/*
 * Draws layers in one common coordinate system and turns zoom calls and mouse input into changes
 * of the view. The first shapefile added to an empty map sets that system; later ones in another
 * system are drawn from a converted copy, and the conversion kept per handle serves labels and
 * select boxes. Layers backed by an image source hold a picture of just the part in view, so
 * whatever changes the view calls RefreshImages() afterwards. A mouse drag is only recorded until
 * the button is released, and the view changes then.
 */
#include "map_component/map_control.h"

#include <numeric>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <ogr_srs_api.h>

#include "common/run_workers.h"
#include "map_component/gdal_session.h"

namespace tarvel::map {

// Two OGR transformations kept for the layer's life, so that a label or a
// select box is converted without building one each time.
struct MapControl::Conversion {
    CoordinateSystem own, map;
    // Null when OGR cannot build that direction. usable() asks for both, and the destructor frees
    // whichever exist.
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
    // A copy would destroy the same two OGR handles a second time, so the object is shared by
    // pointer instead.
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    bool usable() const { return toMap && toLayer; }
    // Converts one point in place. After a false result x and y may already be overwritten and
    // must not be used.
    static bool apply(OGRCoordinateTransformationH t, double& x, double& y) {
        int ok = 0;
        if (!OCTTransformEx(t, 1, &x, &y, nullptr, &ok) || !ok) return false;
        return std::isfinite(x) && std::isfinite(y);
    }
};

namespace {

// Converts points from one system to the other on several threads, each with
// its own transformation (one is not to be shared between threads); false,
// with the points in an undefined state, when any point fails.
bool convertPoints(const CoordinateSystem& from, const CoordinateSystem& to, std::vector<Point>& pts) {
    // A worker is added per 16384 points, up to 8 or the number of hardware threads: 100000 points
    // give 100000 / 16384 = 6 workers at most. hardware_concurrency() may return 0, hence the
    // lower bound of 1.
    constexpr std::size_t kPerWorker = 1 << 14;
    const unsigned workers = static_cast<unsigned>(
        std::clamp<std::size_t>(pts.size() / kPerWorker, 1, std::max(1u, std::min(8u, std::thread::hardware_concurrency()))));
    const std::size_t n = pts.size();
    // Each worker makes its own transformation, so that it is bound to the
    // worker's thread; making them takes turns, since an OGR reference
    // system is not to be read by several threads at once.
    std::mutex making;
    // Shared by all workers: one failure makes the others stop before their next slice.
    std::atomic<bool> ok{true};
    runWorkers(workers, [&](unsigned w) {
        // The ranges touch but never overlap, so points are written without a lock: 10 points over
        // 3 workers split into 0-3, 3-6 and 6-10, each end excluded.
        const std::size_t begin = n * w / workers, end = n * (w + 1) / workers;
        detail::GdalQuiet quiet;
        OGRCoordinateTransformationH t = nullptr;
        {
            std::lock_guard<std::mutex> lock(making);
            t = OCTNewCoordinateTransformation(static_cast<OGRSpatialReferenceH>(from.handle()),
                                               static_cast<OGRSpatialReferenceH>(to.handle()));
        }
        if (!t) {
            ok = false;
            return;
        }
        constexpr std::size_t kSlice = 4096;
        // OGR takes x and y as separate arrays, so points are copied out and back. The slice size
        // keeps these stack arrays at about 80 KB per worker.
        double xs[kSlice], ys[kSlice];
        int good[kSlice];
        for (std::size_t at = begin; at < end && ok; at += kSlice) {
            const std::size_t count = std::min(kSlice, end - at);
            for (std::size_t i = 0; i < count; ++i) {
                xs[i] = pts[at + i].x;
                ys[i] = pts[at + i].y;
            }
            if (!OCTTransformEx(t, static_cast<int>(count), xs, ys, nullptr, good)) ok = false;
            for (std::size_t i = 0; i < count && ok; ++i) {
                if (!good[i] || !std::isfinite(xs[i]) || !std::isfinite(ys[i])) ok = false;
                pts[at + i] = {xs[i], ys[i]};
            }
        }
        OCTDestroyCoordinateTransformation(t);
    });
    return ok;
}

Extents normalised(const Extents& r) {
    return {std::min(r.xMin, r.xMax), std::min(r.yMin, r.yMax), std::max(r.xMin, r.xMax), std::max(r.yMin, r.yMax)};
}
// The share of the view a click takes off: zooming in multiplies the scale by 1 / 0.7 = 1.43,
// zooming out by 1 / 1.3 = 0.77, so one does not exactly undo the other.
constexpr double kButtonZoom = 0.3;

// The box around a rectangle's outline (corners and points along the edges)
// passed through `t`; nullopt when a point cannot be converted.
std::optional<Extents> outlineBox(OGRCoordinateTransformationH t, const Extents& r) {
    // A straight edge can become a curve in the other system and bulge past its converted corners,
    // so nine points along each edge are converted.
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
            if (!OCTTransformEx(t, 1, &p.x, &p.y, nullptr, &ok) || !ok || !std::isfinite(p.x) || !std::isfinite(p.y))
                return std::nullopt;
            // The first point seeds the box; otherwise the initial values of `out` would be
            // counted as a point.
            if (!any) {
                out = {p.x, p.y, p.x, p.y};
                any = true;
            }
            out = {std::min(out.xMin, p.x), std::min(out.yMin, p.y), std::max(out.xMax, p.x), std::max(out.yMax, p.y)};
        }
    }
    return out;
}
}  // namespace

MapControl::MapControl(int width, int height) : view(width, height) {}

// Null means that the layer has no conversion, and callers then use its coordinates as map
// coordinates.
const MapControl::Conversion* MapControl::conversionOf(int handle) const {
    for (const auto& [h, c] : conversions_)
        if (h == handle) return c.get();
    return nullptr;
}

int MapControl::AddLayer(const Shapefile& shapefile, bool visible) {
    lastError_ = NoError;
    if (!shapefile.IsOpen()) {
        fail(NotOpen);
        return -1;
    }
    const bool first = NumLayers() == 0;
    const CoordinateSystem own = CoordinateSystem::ofVectorFile(shapefile.Path());
    // An empty map takes its system from this layer, and nothing kept for earlier layers may
    // survive into it.
    if (first) {
        mapSystem_ = CoordinateSystem();
        conversions_.clear();
        drawnSystems_.clear();
        // Longitude and latitude are drawn in the UTM system chosen for the centre of the bounds.
        // A layer without shapes has no such centre and keeps its own system.
        if (own.defined() && own.isLongLat() && shapefile.NumShapes() > 0) {
            const Extents b = shapefile.Bounds();
            mapSystem_ = CoordinateSystem::fromEpsg(utmEpsgFor(std::midpoint(b.xMin, b.xMax), std::midpoint(b.yMin, b.yMax)));
        } else if (own.defined()) {
            mapSystem_ = own;
        }
    }
    int handle = -1;
    // The WKT texts are compared, so two spellings of one system also go through a conversion. If
    // either system is unknown, the layer is drawn unconverted.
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
        // The lambda holds its own copies of both systems, because it runs later, when mapSystem_
        // may already have been reset.
        if (bounds)
            drawn = shapefile.WithPointsConvertedOnFirstUse(
                [from = own, to = mapSystem_](std::vector<Point>& pts) { return convertPoints(from, to, pts); },
                *bounds);
        if (drawn) {
            handle = MapModel::AddLayer(*drawn, shapefile, visible);
            if (handle >= 0) conversions_.emplace_back(handle, std::move(conversion));
        } else {
            fail(ProjectionFailed);  // drawn as its coordinates stand
        }
    }
    // Reached when no conversion was needed, when it failed, or when the converted copy got no
    // handle. The points stay as they are, so the layer's own system is recorded. After a failed
    // conversion the caller gets a valid handle as well as the ProjectionFailed error.
    if (handle < 0) {
        handle = MapModel::AddLayer(shapefile, visible);
        if (handle >= 0) drawnSystems_.emplace_back(handle, own);
    } else {
        drawnSystems_.emplace_back(handle, mapSystem_);
    }
    // Only the first layer moves the view; later ones leave the user's extents alone.
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

CoordinateSystem MapControl::DrawnSystem(int handle) const {
    for (const auto& [h, system] : drawnSystems_)
        if (h == handle) return system;
    return {};
}

// An image does not set the map system. Shapefiles added after a first image therefore find it
// undefined and are drawn in their own coordinates.
int MapControl::AddLayer(const RgbImage& image, bool visible) {
    const bool first = NumLayers() == 0;
    const int handle = MapModel::AddLayer(image, visible);
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

namespace {

// The part of the source the view shows and its size in pixels; nullopt
// when the view shows none of it.
struct PictureWindow {
    Extents window;
    int width = 0, height = 0;
};
// Intersects the view with the source's bounds. A view of 0 to 50 at 2 pixels per unit and a
// source from 20 to 80 give a window of 20 to 50, which is 60 pixels wide.
std::optional<PictureWindow> shownPart(const Viewport& view, const Extents& bounds) {
    const Extents v = view.VisibleExtents();
    const Extents w{std::max(v.xMin, bounds.xMin), std::max(v.yMin, bounds.yMin), std::min(v.xMax, bounds.xMax),
                    std::min(v.yMax, bounds.yMax)};
    // Written as negated comparisons so that NaN is rejected too, as are areas that merely touch.
    if (!(w.xMax > w.xMin) || !(w.yMax > w.yMin)) return std::nullopt;
    // At most the view's own pixels (one more for the rounding at each edge).
    const double pw = std::min(std::ceil((w.xMax - w.xMin) * view.Scale()), view.Width() + 2.0);
    const double ph = std::min(std::ceil((w.yMax - w.yMin) * view.Scale()), view.Height() + 2.0);
    if (!(pw >= 1) || !(ph >= 1)) return std::nullopt;
    return PictureWindow{w, static_cast<int>(pw), static_cast<int>(ph)};
}

}  // namespace

int MapControl::AddLayer(std::shared_ptr<const ImageSource> source, bool visible) {
    if (!source) return -1;
    const bool first = NumLayers() == 0;
    const Extents bounds = source->Bounds();
    // The first layer is zoomed to once it is in, so its picture is requested through a copy of
    // the view already fitted to it.
    Viewport shown = view;
    if (first) shown.FitExtents(bounds, kZoomMargin);
    const std::optional<PictureWindow> part = shownPart(shown, bounds);
    // A layer out of view starts with a small picture of the whole.
    const RgbImage picture = part ? source->Picture(part->window, part->width, part->height) : source->Picture(bounds, 64, 64);
    const int handle = MapModel::AddLayer(std::move(source), picture, visible);
    if (handle >= 0 && first) ZoomToMaxExtents();
    return handle;
}

// A layer that is hidden or out of view keeps its old picture until a refresh finds it in sight.
void MapControl::RefreshImages() {
    for (const Layer& l : layers()) {
        if (!l.imageSource || !l.visible) continue;
        const std::optional<PictureWindow> part = shownPart(view, l.imageSource->Bounds());
        if (!part) continue;
        // Comparing doubles exactly works here because an unchanged view and unchanged bounds
        // compute the same window again. A match saves another read from the source.
        if (l.image && l.image->width == part->width && l.image->height == part->height &&
            l.image->extents.xMin == part->window.xMin && l.image->extents.xMax == part->window.xMax &&
            l.image->extents.yMin == part->window.yMin && l.image->extents.yMax == part->window.yMax)
            continue;
        const RgbImage picture = l.imageSource->Picture(part->window, part->width, part->height);
        SetLayerPicture(l.handle, picture);
    }
}

void MapControl::RemoveAllLayers() {
    MapModel::RemoveAllLayers();
    conversions_.clear();
    drawnSystems_.clear();
    mapSystem_ = CoordinateSystem();
}

bool MapControl::RemoveLayer(int handle) {
    if (!MapModel::RemoveLayer(handle)) {
        fail(NoSuchLayer);
        return false;
    }
    std::erase_if(conversions_, [&](const auto& c) { return c.first == handle; });
    std::erase_if(drawnSystems_, [&](const auto& d) { return d.first == handle; });
    // With the last layer gone the system is forgotten, so that the next shapefile chooses it
    // afresh.
    if (NumLayers() == 0) mapSystem_ = CoordinateSystem();
    return true;
}

// x and y come in the layer's own coordinates and are passed on in the map's.
bool MapControl::AddLabel(int handle, const std::string& text, Rgb color, double x, double y, int justification) {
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

// The result is the upright box around the converted outline, so it can cover somewhat more than
// the map rectangle did. Empty for an unknown handle or when a point of the outline cannot be
// converted.
std::optional<Extents> MapControl::MapRectToLayer(int handle, const Extents& mapRect) const {
    if (!layer(handle)) return std::nullopt;
    const Extents r = normalised(mapRect);
    const Conversion* c = conversionOf(handle);
    if (!c) return r;
    detail::GdalQuiet quiet;
    return outlineBox(c->toLayer, r);
}

// `rect` is passed on as given, without conversion from map coordinates; MapRectToLayer makes that
// step. The list is emptied first, so an unknown handle leaves no old indices in it.
bool MapControl::SelectShapes(int handle, const Extents& rect, std::vector<long>& indices) {
    indices.clear();
    const Shapefile* sf = GetObject(handle);
    if (!sf) {
        fail(layer(handle) ? NotAShapefileLayer : NoSuchLayer);
        return false;
    }
    return sf->SelectShapes(rect, indices);
}

void MapControl::SetExtents(const Extents& e) {
    const Extents r = normalised(e);
    // A rectangle with neither width nor height is refused by the zoom, and fitting it centres on
    // the point at scale 1.
    if (!view.ZoomToRectangle(r)) view.FitExtents(r);
    RefreshImages();
}

void MapControl::ZoomToMaxExtents() {
    view.FitExtents(FullExtents(), kZoomMargin);
    RefreshImages();
}

bool MapControl::ZoomToPrev() {
    const bool moved = view.PreviousExtents();
    RefreshImages();
    return moved;
}

void MapControl::ZoomIn(double percent) {
    // `percent` is the fraction of the view's width cut away: 0.5 doubles the scale. At 1 the
    // division would be by zero, so values outside 0 to 1 leave the view as it is.
    if (percent > 0 && percent < 1) view.ZoomAbout({view.Width() / 2.0, view.Height() / 2.0}, 1 / (1 - percent));
    RefreshImages();
}

void MapControl::ZoomOut(double percent) {
    // 0.5 makes the view 1.5 times as wide. Any positive value works, since the divisor stays
    // above 1.
    if (percent > 0) view.ZoomAbout({view.Width() / 2.0, view.Height() / 2.0}, 1 / (1 + percent));
    RefreshImages();
}

bool MapControl::ZoomToLayer(int handle) {
    const std::optional<Extents> e = LayerExtents(handle);
    if (!e) {
        fail(NoSuchLayer);
        return false;
    }
    view.FitExtents(*e, kZoomMargin);
    RefreshImages();
    return true;
}

bool MapControl::ZoomToShape(int handle, long shape) {
    // The view is in map coordinates, so the extents must come from the drawn, possibly converted,
    // shapes.
    const Shapefile* drawn = DrawnObject(handle);
    if (!drawn) {
        fail(layer(handle) ? NotAShapefileLayer : NoSuchLayer);
        return false;
    }
    // The range is checked first, so that ShapeIsNull() is asked only about an existing index.
    if (shape < 0 || shape >= drawn->NumShapes() || drawn->ShapeIsNull(shape)) {
        fail(NoSuchShape);
        return false;
    }
    const Extents e = drawn->ShapeExtents(shape);
    if (e.xMax > e.xMin || e.yMax > e.yMin) {
        view.FitExtents(e, kZoomMargin);
    } else {
        // A point: centred at the scale in force.
        const Extents v = view.VisibleExtents();
        // Half the current view is laid on each side of the point: a view of 100 x 60 units about
        // (10, 20) becomes x -40 to 60 and y -10 to 50.
        const double hw = (v.xMax - v.xMin) / 2, hh = (v.yMax - v.yMin) / 2;
        view.ZoomToRectangle({e.xMin - hw, e.yMin - hh, e.xMin + hw, e.yMin + hh});
    }
    RefreshImages();
    return true;
}

void MapControl::Resize(int width, int height) {
    view.SetPixelSize(width, height);
    RefreshImages();
}

void MapControl::PixelToProj(double px, double py, double& x, double& y) const {
    const Point p = view.PixelToMap({px, py});
    x = p.x;
    y = p.y;
}

void MapControl::ProjToPixel(double x, double y, double& px, double& py) const {
    const Point p = view.MapToPixel({x, y});
    px = p.x;
    py = p.y;
}

void MapControl::MouseDown(double px, double py) {
    dragging_ = true;
    // Both points start at the press, so the rubber band and the pan offset are zero until the
    // pointer moves.
    pressAt_ = pointerAt_ = {px, py};
}

void MapControl::MouseMove(double px, double py) {
    if (dragging_) pointerAt_ = {px, py};
}

void MapControl::MouseUp(double px, double py) {
    if (!dragging_) return;
    // Cleared before the callback below runs, so RubberBand() already returns nothing inside it.
    dragging_ = false;
    pointerAt_ = {px, py};
    const double dx = pointerAt_.x - pressAt_.x, dy = pointerAt_.y - pressAt_.y;
    const bool click = std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold;
    const Extents box = normalised({pressAt_.x, pressAt_.y, pointerAt_.x, pointerAt_.y});
    switch (CursorMode) {
        case cmZoomIn:
            if (click) {
                view.ZoomAbout(pointerAt_, 1 / (1 - kButtonZoom));
            } else {
                // Pixel y grows downwards, so the box's upper left corner `a` has the larger map y
                // and supplies yMax, while `b` supplies yMin.
                const Point a = view.PixelToMap({box.xMin, box.yMin}), b = view.PixelToMap({box.xMax, box.yMax});
                view.ZoomToRectangle({a.x, b.y, b.x, a.y});
            }
            break;
        case cmZoomOut: view.ZoomAbout(pointerAt_, 1 / (1 + kButtonZoom)); break;
        case cmPan:
            // Skipping a click also keeps the extents that PreviousExtents() would return to.
            if (!click) view.PanByPixels(dx, dy);
            break;
        case cmSelection:
            // The handler gets pixels, not map coordinates, ordered left, right, bottom, top, with
            // the larger y before the smaller. A click sends a small box around the release point.
            if (SendSelectBoxFinal && SelectBoxFinal) {
                if (click)
                    SelectBoxFinal(px - kClickBoxHalf, px + kClickBoxHalf, py + kClickBoxHalf, py - kClickBoxHalf);
                else
                    SelectBoxFinal(box.xMin, box.xMax, box.yMax, box.yMin);
            }
            break;
        default: break;
    }
    RefreshImages();
}

void MapControl::MouseWheel(double px, double py, int steps) {
    // Negative steps give the reciprocal factor, so equal turns back and forth cancel out unless a
    // zoom limit is reached.
    if (steps != 0) view.ZoomAbout({px, py}, std::pow(kWheelStep, steps));
    RefreshImages();
}

void MapControl::DropFiles(const std::vector<std::string>& paths) {
    if (!SendFileDropped || !FileDropped) return;
    for (const std::string& p : paths) FileDropped(p);
}

std::optional<Extents> MapControl::RubberBand() const {
    if (!dragging_ || (CursorMode != cmZoomIn && CursorMode != cmSelection)) return std::nullopt;
    // The same threshold as in MouseUp(), so no band is shown for a movement that would count as a
    // click.
    if (std::abs(pointerAt_.x - pressAt_.x) < kDragThreshold && std::abs(pointerAt_.y - pressAt_.y) < kDragThreshold)
        return std::nullopt;
    return normalised({pressAt_.x, pressAt_.y, pointerAt_.x, pointerAt_.y});
}

// The shift in pixels for drawing during a pan; the view itself does not move until MouseUp().
Point MapControl::PanOffset() const {
    if (!dragging_ || CursorMode != cmPan) return {};
    return {pointerAt_.x - pressAt_.x, pointerAt_.y - pressAt_.y};
}

std::string MapControl::ErrorMsg(int code) const {
    switch (code) {
        case NoError: return "No error.";
        case NoSuchLayer: return "There is no layer with that handle.";
        case NotAShapefileLayer: return "The layer is not a shapefile layer.";
        case NoSuchShape: return "The layer has no shape with that index.";
        case ProjectionFailed: return "The layer's coordinates cannot be converted to the map's coordinate system.";
        case NotOpen: return "The shapefile is not open.";
        default: return "Unknown error.";
    }
}

}  // namespace tarvel::map
