/*
 * Keeps an ordered list of layers, each a shapefile with its colours and labels or an image, and
 * changes them by handle. A handle stays with its layer when the layer moves, while a position is
 * an index into the list. Changes that take effect raise a revision counter. A converted layer
 * holds two shapefiles: the drawn one gives shapes and bounds, the source one the table. Fill and
 * line colours are kept per shape, and ApplyLegendColors sets the fills from a numeric field on
 * one or more threads.
 */
#include "map/map_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

#include "common/run_workers.h"

namespace tarvel::map {

namespace {

// A new layer's colours: black lines; light pink fills; blue points. On a
// point layer the shape's fill colour is its point's colour, so fill and
// point colour are one colour there.
constexpr Rgb kDefaultLine = rgb(0, 0, 0);
constexpr Rgb kDefaultFill = rgb(255, 192, 255);
constexpr Rgb kDefaultPoint = rgb(0, 0, 255);

// A linear step between two channel values, rounded: from 0 to 255 at t = 0.5 gives 127.5 and so
// 128. The clamp holds the result in the byte range if t lies outside 0 to 1.
int channel(int from, int to, double t) {
    const long v = std::lround(from + t * (to - from));
    return static_cast<int>(std::clamp(v, 0L, 255L));
}

Rgb graded(const ColorBreak& b, double v) {
    // A break with equal ends has its start colour, which also avoids a division by zero. A break
    // may run downwards: from 20 to 10, the value 18 gives t = -2 / -10 = 0.2, still near the
    // start colour.
    const double t = b.endValue == b.startValue ? 0.0 : (v - b.startValue) / (b.endValue - b.startValue);
    return rgb(channel(redOf(b.startColor), redOf(b.endColor), t),
               channel(greenOf(b.startColor), greenOf(b.endColor), t),
               channel(blueOf(b.startColor), blueOf(b.endColor), t));
}

}  // namespace

// Layers get their handles here. Removal does not lower the counter, so an old handle does not
// come to mean another layer.
int MapModel::add(Layer l) {
    l.handle = nextHandle_++;
    layers_.push_back(std::move(l));
    ++revision_;
    return layers_.back().handle;
}

int MapModel::AddLayer(const Shapefile& shapefile, bool visible) {
    if (!shapefile.IsOpen()) return -1;
    Layer l;
    l.name = std::filesystem::path(shapefile.Path()).filename().string();
    l.visible = visible;
    l.shapefile = std::make_shared<const Shapefile>(shapefile);
    l.pointLayer = shapefile.IsPointLayer();
    l.lineColor = kDefaultLine;
    l.pointColor = kDefaultPoint;
    l.fillColor = l.pointLayer ? kDefaultPoint : kDefaultFill;
    const auto n = static_cast<std::size_t>(shapefile.NumShapes());
    // One entry per shape: the per-shape setters and ApplyLegendColors take their range from these
    // lists.
    l.shapeFillColors.assign(n, l.fillColor);
    l.shapeLineColors.assign(n, l.lineColor);
    return add(std::move(l));
}

int MapModel::AddLayer(const Shapefile& drawn, const Shapefile& own, bool visible) {
    // One index must mean the same shape in both files, as colours follow the drawn one and cells
    // the other, so differing counts are refused.
    if (!drawn.IsOpen() || !own.IsOpen() || drawn.NumShapes() != own.NumShapes()) return -1;
    const int handle = AddLayer(drawn, visible);
    if (handle >= 0) find(handle)->sourceShapefile = std::make_shared<const Shapefile>(own);
    return handle;
}

int MapModel::AddLayer(const RgbImage& image, bool visible) {
    const Extents& e = image.extents;
    // The product is formed in size_t because 50000 by 50000 pixels would overflow a 32-bit int.
    // The negated comparisons also refuse NaN extents.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) ||
        !(e.xMax > e.xMin) || !(e.yMax > e.yMin))
        return -1;
    Layer l;
    l.visible = visible;
    l.image = std::make_shared<const RgbImage>(image);
    return add(std::move(l));
}

int MapModel::AddLayer(std::shared_ptr<const ImageSource> source, const RgbImage& picture, bool visible) {
    if (!source) return -1;
    const int handle = AddLayer(picture, visible);
    if (handle >= 0) find(handle)->imageSource = std::move(source);
    return handle;
}

bool MapModel::SetLayerPicture(int handle, const RgbImage& picture) {
    Layer* l = find(handle);
    if (!l || !l->image || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return false;
    // A new image takes the old one's place instead of being written into it, so whoever shares
    // the old pointer keeps an unchanged picture.
    l->image = std::make_shared<const RgbImage>(picture);
    ++revision_;
    return true;
}

void MapModel::RemoveAllLayers() {
    layers_.clear();
    ++revision_;
}

bool MapModel::RemoveLayer(int handle) {
    const int pos = LayerPosition(handle);
    if (pos < 0) return false;
    layers_.erase(layers_.begin() + pos);
    ++revision_;
    return true;
}

int MapModel::NumLayers() const { return static_cast<int>(layers_.size()); }

int MapModel::LayerHandle(int position) const {
    if (position < 0 || position >= NumLayers()) return -1;
    return layers_[static_cast<std::size_t>(position)].handle;
}

int MapModel::LayerPosition(int handle) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].handle == handle) return static_cast<int>(i);
    return -1;
}

bool MapModel::MoveLayerUp(int position) {
    // Up is towards the end of the list: of three layers, the one at position 1 changes places
    // with 2, and position 2 is refused.
    if (position < 0 || position + 1 >= NumLayers()) return false;
    std::swap(layers_[static_cast<std::size_t>(position)], layers_[static_cast<std::size_t>(position + 1)]);
    ++revision_;
    return true;
}

bool MapModel::MoveLayerDown(int position) {
    if (position < 1 || position >= NumLayers()) return false;
    std::swap(layers_[static_cast<std::size_t>(position)], layers_[static_cast<std::size_t>(position - 1)]);
    ++revision_;
    return true;
}

// The pointer leads into the vector, so adding, removing or moving layers can leave it dangling or
// on another layer; keep the handle instead.
const Layer* MapModel::layer(int handle) const {
    const int pos = LayerPosition(handle);
    return pos < 0 ? nullptr : &layers_[static_cast<std::size_t>(pos)];
}

Layer* MapModel::find(int handle) {
    const int pos = LayerPosition(handle);
    return pos < 0 ? nullptr : &layers_[static_cast<std::size_t>(pos)];
}

Layer* MapModel::findShapeLayer(int handle) {
    Layer* l = find(handle);
    return l && l->shapefile ? l : nullptr;
}

const Shapefile* MapModel::GetObject(int handle) const {
    const Layer* l = layer(handle);
    if (!l) return nullptr;
    // For a converted layer this is the file in its own coordinates; an image layer gives null.
    return l->sourceShapefile ? l->sourceShapefile.get() : l->shapefile.get();
}

const Shapefile* MapModel::DrawnObject(int handle) const {
    const Layer* l = layer(handle);
    return l ? l->shapefile.get() : nullptr;
}

bool MapModel::AddLabel(int handle, const std::string& text, Rgb color, double x, double y,
                        int justification) {
    Layer* l = findShapeLayer(handle);
    if (!l) return false;
    // Stored as given, so the point must already be in the system of the drawn shapes.
    l->labels.push_back({text, color, x, y, justification});
    ++revision_;
    return true;
}

void MapModel::ClearLabels(int handle) {
    if (Layer* l = find(handle)) {
        l->labels.clear();
        ++revision_;
    }
}

std::string MapModel::LayerName(int handle) const {
    const Layer* l = layer(handle);
    return l ? l->name : std::string();
}

void MapModel::SetLayerName(int handle, const std::string& name) {
    if (Layer* l = find(handle)) {
        l->name = name;
        ++revision_;
    }
}

void MapModel::SetLayerVisible(int handle, bool visible) {
    if (Layer* l = find(handle)) {
        l->visible = visible;
        ++revision_;
    }
}

void MapModel::SetShapeLayerFillColor(int handle, Rgb c) {
    if (Layer* l = findShapeLayer(handle)) {
        l->fillColor = c;
        // On a point layer the two colours must stay equal, whichever setter is used.
        if (l->pointLayer) l->pointColor = c;
        // This overwrites colours set for single shapes or by a legend.
        std::fill(l->shapeFillColors.begin(), l->shapeFillColors.end(), c);
        ++revision_;
    }
}

void MapModel::SetShapeLayerLineColor(int handle, Rgb c) {
    if (Layer* l = findShapeLayer(handle)) {
        l->lineColor = c;
        std::fill(l->shapeLineColors.begin(), l->shapeLineColors.end(), c);
        ++revision_;
    }
}

void MapModel::SetShapeLayerPointColor(int handle, Rgb c) {
    if (Layer* l = findShapeLayer(handle)) {
        l->pointColor = c;
        if (l->pointLayer) {
            l->fillColor = c;
            std::fill(l->shapeFillColors.begin(), l->shapeFillColors.end(), c);
        }
        ++revision_;
    }
}

std::optional<Rgb> MapModel::ShapeLayerFillColor(int handle) const {
    const Layer* l = layer(handle);
    return l && l->shapefile ? std::optional<Rgb>(l->fillColor) : std::nullopt;
}

std::optional<Rgb> MapModel::ShapeLayerLineColor(int handle) const {
    const Layer* l = layer(handle);
    return l && l->shapefile ? std::optional<Rgb>(l->lineColor) : std::nullopt;
}

void MapModel::SetShapeFillColor(int handle, long shape, Rgb c) {
    Layer* l = find(handle);
    // An image layer has empty colour lists, so every index is out of range and the call does
    // nothing.
    if (!l || shape < 0 || shape >= static_cast<long>(l->shapeFillColors.size())) return;
    l->shapeFillColors[static_cast<std::size_t>(shape)] = c;
    ++revision_;
}

void MapModel::SetShapeLineColor(int handle, long shape, Rgb c) {
    Layer* l = find(handle);
    if (!l || shape < 0 || shape >= static_cast<long>(l->shapeLineColors.size())) return;
    l->shapeLineColors[static_cast<std::size_t>(shape)] = c;
    ++revision_;
}

bool MapModel::ApplyLegendColors(const ColorScheme& scheme) {
    Layer* l = findShapeLayer(scheme.layerHandle);
    if (!l) return false;
    // The cells come from the layer's own file, where row i belongs to shape i of the drawn copy.
    const Shapefile& table = l->sourceShapefile ? *l->sourceShapefile : *l->shapefile;
    if (scheme.fieldIndex < 0 || scheme.fieldIndex >= table.NumFields()) return false;
    const NumericColumn& cells = table.NumericCells(scheme.fieldIndex);
    const std::size_t n = std::min(cells.values.size(), l->shapeFillColors.size());
    // The breaks holding the smallest and the largest bound, for open ends.
    const ColorBreak *lowest = nullptr, *highest = nullptr;
    double least = 0, most = 0;
    for (const ColorBreak& b : scheme.breaks) {
        const double lo = std::min(b.startValue, b.endValue), hi = std::max(b.startValue, b.endValue);
        if (!lowest || lo < least) lowest = &b, least = lo;
        if (!highest || hi > most) highest = &b, most = hi;
    }
    // Each shape's colour is its own: a large layer is coloured in blocks side by side.
    constexpr std::size_t kShapesPerWorker = 1 << 17;
    // One worker for each full 131072 shapes, at least 1 and at most 8 or the processor's thread
    // count: 300000 shapes give 2 where the processor allows. hardware_concurrency() may return 0,
    // hence its lower bound of 1.
    const auto workers = static_cast<unsigned>(std::clamp<std::size_t>(
        n / kShapesPerWorker, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    runWorkers(workers, [&](unsigned w) {
        // The ranges meet without gap or overlap, so no two workers write the same element and no
        // lock is needed: 2 workers split 300000 shapes at 150000.
        const std::size_t first = n * w / workers, last = n * (w + 1) / workers;
        for (std::size_t i = first; i < last; ++i) {
            // A shape whose cell is no number keeps the colour it had, as does one whose value
            // falls in a gap between breaks.
            if (!cells.isNumber(static_cast<long>(i))) continue;
            const double v = cells.values[i];
            bool placed = false;
            for (const ColorBreak& b : scheme.breaks) {
                const double lo = std::min(b.startValue, b.endValue), hi = std::max(b.startValue, b.endValue);
                // Both ends belong to a break and the first match wins: with breaks 0 to 10 and 10
                // to 20, the value 10 takes its colour from the first.
                if (v >= lo && v <= hi) {
                    l->shapeFillColors[i] = graded(b, v);
                    placed = true;
                    break;
                }
            }
            if (placed) continue;
            // With an open end, a value beyond it takes the colour at the outermost bound: if the
            // lowest break is 10 to 20, the value 4 is coloured as 10 would be.
            if (scheme.openBelow && lowest && v < least) l->shapeFillColors[i] = graded(*lowest, least);
            else if (scheme.openAbove && highest && v > most) l->shapeFillColors[i] = graded(*highest, most);
        }
    });
    l->appliedScheme = scheme;
    ++revision_;
    return true;
}

Extents MapModel::FullExtents() const {
    bool any = false;
    Extents e;
    for (const Layer& l : layers_) {
        // A layer without shapes has no place: its (0, 0) bounds would stretch the view.
        if (!l.visible || (l.shapefile && l.shapefile->NumShapes() == 0)) continue;
        // The source's bounds are preferred to the picture's, since the picture may cover only the
        // part last shown.
        const Extents b = l.shapefile     ? l.shapefile->Bounds()
                          : l.imageSource ? l.imageSource->Bounds()
                                          : l.image->extents;
        if (!any) {
            e = b;
            any = true;
            continue;
        }
        e.xMin = std::min(e.xMin, b.xMin);
        e.yMin = std::min(e.yMin, b.yMin);
        e.xMax = std::max(e.xMax, b.xMax);
        e.yMax = std::max(e.yMax, b.yMax);
    }
    return e;
}

std::optional<Extents> MapModel::LayerExtents(int handle) const {
    // A hidden layer has extents here too, unlike in FullExtents.
    const Layer* l = layer(handle);
    if (!l) return std::nullopt;
    if (l->shapefile) return l->shapefile->Bounds();
    return l->imageSource ? l->imageSource->Bounds() : l->image->extents;
}

}  // namespace tarvel::map
