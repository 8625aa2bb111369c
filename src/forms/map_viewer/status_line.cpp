/*
 * Composes the viewer's status text and chooses the hint and the column it shows. The pointer's
 * text grows from left to right: map position, longitude and latitude, scale, coordinate system,
 * and last the value of the shape near the pointer. That value follows the form's statusColumn,
 * which runWithHints sets by comparing the map before and after an operation. The point index and
 * the converter outlive a call and are rebuilt when the shapefile or system they were made from
 * changes.
 */
#include "forms/map_viewer/status_line.h"

#include <charconv>
#include <cmath>
#include <set>

#include "common/number_text.h"
#include "map/system_info.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

namespace {

constexpr double kMetresPerInch = 0.0254;

// A number with `decimals` places and "." on every locale.
std::string fixed(double v, int decimals) {
    // A huge number in fixed notation can need more than 64 characters; to_chars then reports an
    // error and plainText writes the number instead.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : plainText(v);
}

double roundToSignificant(double v, int digits) {
    if (!(v > 0) || !std::isfinite(v)) return 0;
    // p is the place value of the last digit kept: 2483.7 with 3 digits gives floor(log10) = 3, p
    // = 10, and the result 2480.
    const double p = std::pow(10.0, std::floor(std::log10(v)) - (digits - 1));
    return std::round(v / p) * p;
}

// The number in a list item "n - name".
int itemNumber(const std::string& text) {
    // The first " - " ends the number, so a name may hold dashes of its own: "3 - a - b" gives 3.
    const std::size_t dash = text.find(" - ");
    if (dash == std::string::npos) return -1;
    int n = -1;
    const auto r = std::from_chars(text.data(), text.data() + dash, n);
    return r.ec == std::errc() ? n : -1;
}

std::optional<map::ColorScheme> schemeOf(const ViewerForm& f, int handle) {
    const map::Layer* l = f.Map1.layer(handle);
    return l ? l->appliedScheme : std::nullopt;
}

bool sameScheme(const std::optional<map::ColorScheme>& a, const std::optional<map::ColorScheme>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->fieldIndex != b->fieldIndex || a->breaks.size() != b->breaks.size()) return false;
    for (std::size_t i = 0; i < a->breaks.size(); ++i) {
        const map::ColorBreak &x = a->breaks[i], &y = b->breaks[i];
        if (x.startColor != y.startColor || x.endColor != y.endColor || x.startValue != y.startValue ||
            x.endValue != y.endValue)
            return false;
    }
    return true;
}

std::size_t labelCount(const ViewerForm& f, int handle) {
    const map::Layer* l = f.Map1.layer(handle);
    return l ? l->labels.size() : 0;
}

}  // namespace

double mapScaleDenominator(const ViewerForm& f, double dpi) {
    return scaleDenominator(f.Map1.view, map::systemInfo(f.Map1.MapSystem()).metresPerUnit, dpi);
}

double scaleDenominator(const map::Viewport& view, double metresPerUnit, double dpi) {
    const double scale = view.Scale();  // pixels per map unit
    if (!(scale > 0) || !(dpi > 0)) return 0;
    const double metresPerPixel = metresPerUnit / scale;
    // One screen pixel is 0.0254 / dpi metres. At 96 dpi, with one pixel showing one metre, the
    // ratio is 3779.5 and the result 3780.
    return roundToSignificant(metresPerPixel / (kMetresPerInch / dpi), 3);
}

std::string scaleText(double denominator) { return "1:" + fixed(denominator, 0); }

double roundScaleUp(double denominator) {
    if (!(denominator > 0) || !std::isfinite(denominator)) return 0;
    const double p = std::pow(10.0, std::floor(std::log10(denominator)) - 2);
    // 12345 has p = 100 and becomes 12400. The factor just below 1 keeps a number that is already
    // round, such as 12300, from being lifted a whole step by a rounding error in the division.
    return std::ceil(denominator / p * (1 - 1e-12)) * p;
}

PointerReadout::PointerReadout() = default;
PointerReadout::~PointerReadout() = default;

std::string PointerReadout::systemPart(const ViewerForm& f) {
    return map::systemText(map::systemInfo(f.Map1.MapSystem()));
}

std::string PointerReadout::withoutPointer(const ViewerForm& f, double dpi) {
    std::string s;
    if (f.Map1.NumLayers() > 0) {
        const double n = mapScaleDenominator(f, dpi);
        if (n > 0) s = scaleText(n) + " | ";
    }
    return s + systemPart(f);
}

std::string PointerReadout::valueAt(const ViewerForm& f, double px, double py) {
    if (!f.statusColumn) return {};
    const int h = f.statusColumn->handle, c = f.statusColumn->column;
    const map::Layer* layer = f.Map1.layer(h);
    // The columns and their text are read from own, while the drawn shapefile is in the same
    // system as the pointer. A shape number found in drawn is used as a row of own, so both must
    // hold their shapes in the same order.
    const map::Shapefile* own = f.Map1.GetObject(h);
    if (!layer || !layer->visible || !own || !layer->shapefile || c < 0 || c >= own->NumFields()) return {};
    const std::shared_ptr<const map::Shapefile>& drawn = layer->shapefile;  // in the map's system
    const double scale = f.Map1.view.Scale();
    if (!(scale > 0)) return {};
    const map::Point at = f.Map1.view.PixelToMap({px, py});
    long shape = -1;
    if (drawn->IsPointLayer()) {
        // Comparing pointers is enough because indexed_ holds the old shapefile alive: a new one
        // cannot turn up at the same address.
        if (indexed_ != drawn) {
            index_ = NearestPointIndex(drawn->ShapePoints());
            indexed_ = drawn;
        }
        shape = index_.nearest(at, kValueReach / scale);
    } else {
        const double r = kValueReach / scale;
        // The reach is in pixels, so at 2 pixels per map unit the box extends 4 units each way. It
        // is converted to the layer's system because own, not drawn, is searched here.
        const std::optional<map::Extents> box =
            f.Map1.MapRectToLayer(h, {at.x - r, at.y - r, at.x + r, at.y + r});
        std::vector<long> found;
        if (box && own->SelectShapes(*box, found) && !found.empty())
            shape = found.back();  // the one drawn on top
    }
    if (shape < 0) return {};
    return own->FieldByIndex(c)->name + " = " + own->CellText(c, shape);
}

std::string PointerReadout::text(const ViewerForm& f, double px, double py, double dpi) {
    const map::Point at = f.Map1.view.PixelToMap({px, py});
    const map::CoordinateSystem& system = f.Map1.MapSystem();
    std::string s;
    if (std::isfinite(at.x) && std::isfinite(at.y)) {
        const bool degrees = system.defined() && system.isLongLat();
        // Six places of a degree are about 0.1 m on the ground, two places of a metre are a
        // centimetre.
        const int places = degrees ? 6 : 2;
        s = "x " + fixed(at.x, places) + "  y " + fixed(at.y, places);
        if (system.defined() && !degrees) {
            const std::string wkt = system.wkt();
            if (!lonLat_ || lonLatSystem_ != wkt) {
                lonLat_ = std::make_unique<map::LonLatConverter>(system);
                lonLatSystem_ = wkt;
            }
            // The sign moves into the letter: a longitude of -11.5 reads 11.500000° W. A point
            // that cannot be converted just loses this part.
            if (const auto ll = lonLat_->toLonLat(at))
                s += " | " + fixed(std::abs(ll->x), 6) + "\u00b0 " + (ll->x < 0 ? "W" : "E") + " " +
                     fixed(std::abs(ll->y), 6) + "\u00b0 " + (ll->y < 0 ? "S" : "N");
        }
        s += " | ";
    }
    s += withoutPointer(f, dpi);
    const std::string value = valueAt(f, px, py);
    if (!value.empty()) s += " | " + value;
    return s;
}

void runWithHints(ViewerForm& f, Needs needs, const std::function<void()>& operation) {
    // What the operation may change is noted first: the active layer's scheme, the layers'
    // handles, the label count and the map's revision. What was done is then inferred from the
    // differences, so these must be read before the call.
    const std::optional<int> active = f.activeHandle();
    const std::optional<map::ColorScheme> schemeBefore = active ? schemeOf(f, *active) : std::nullopt;
    std::set<int> before;
    for (const map::Layer& l : f.Map1.layers()) before.insert(l.handle);
    const int labelLayer = f.cbLayerToLabel.listIndex >= 0 ? itemNumber(f.cbLayerToLabel.text) : -1;
    const std::size_t labelsBefore = labelCount(f, labelLayer);

    const unsigned revisionBefore = f.Map1.revision();
    // The operation runs even when this hint is set. The hint goes before the breaks' note, and a
    // layer outside the view replaces both.
    std::string hint = needs == Needs::ActiveLayer && !active ? kSelectLayerHint : "";
    f.breaksNote.clear();
    operation();
    // What the breaks had to say (fewer classes than rows) is shown as well.
    if (hint.empty()) hint = f.breaksNote;

    // A colouring of the active layer (a new scheme, or the map changed with
    // the scheme of the column just chosen), or labels added: their column
    // is shown.
    if (const std::optional<int> now = f.activeHandle(); now && now == active) {
        const std::optional<map::ColorScheme> after = schemeOf(f, *now);
        // Applying an unchanged scheme again leaves nothing for sameScheme to find, so a new
        // revision together with the chosen column also counts as a colouring.
        const bool recoloured = f.Map1.revision() != revisionBefore && f.cmbFieldtoUse.listIndex >= 0 &&
                                after && after->fieldIndex == f.cmbFieldtoUse.listIndex;
        if (after && (recoloured || !sameScheme(schemeBefore, after)))
            f.statusColumn = ViewerForm::ValueColumn{*now, after->fieldIndex};
    }
    if (labelLayer >= 0 && labelCount(f, labelLayer) > labelsBefore)
        f.statusColumn = ViewerForm::ValueColumn{labelLayer, itemNumber(f.cbFieldToUse.text)};
    if (f.statusColumn && !f.Map1.layer(f.statusColumn->handle)) f.statusColumn.reset();

    // A layer added where the view does not reach.
    const map::Extents view = f.Map1.CurrentExtents();
    for (const map::Layer& l : f.Map1.layers()) {
        // Layers added to an empty map are passed over, as are those that were there before.
        if (before.count(l.handle) || before.empty()) continue;
        const std::optional<map::Extents> e = f.Map1.LayerExtents(l.handle);
        if (!e) continue;
        // A gap on one axis is enough, and touching edges do not count: with the view at x 0 to
        // 10, a layer at x 12 to 15 is apart whatever its y.
        const bool apart =
            e->xMax < view.xMin || e->xMin > view.xMax || e->yMax < view.yMin || e->yMin > view.yMax;
        if (apart) hint = l.name + " lies outside the view: Zoom to Full Extent shows it.";
    }
    f.lblStatusHint.caption = hint;
}

}  // namespace tarvel::map_viewer
