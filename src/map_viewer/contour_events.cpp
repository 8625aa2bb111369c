// "Create Contour Map": the contour options frame and the two layers made
// from its choices, the surface and its contours.
#include "map_component/column_range.h"
#include "map_component/projection.h"
#include "map_viewer/viewer_events.h"
#include "surface/color_ramps.h"
#include "surface/contour_job.h"
#include "surface/grid_image.h"
#include "surface/layer_points.h"

namespace tarvel::map_viewer {

namespace {

form_kit::ListItem legendEntry(int handle, const std::string& name) {
    return {name, {std::to_string(handle)}, handle, true};
}

// The progress bar from begin to end, whatever ends the work.
class ProgressShown {
public:
    ProgressShown(ViewerPrompts& prompts, const std::string& text) : prompts_(prompts) { prompts_.beginProgress(text); }
    ~ProgressShown() { prompts_.endProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    ViewerPrompts& prompts_;
};

// The points in the map's coordinate system when that is a projected one
// other than theirs, so that the surface lies under the layer it was made
// from; distances stay in metres either way.
void intoMapSystem(const map::MapControl& map, surface::LayerPoints& lp) {
    const map::CoordinateSystem& mapSystem = map.MapSystem();
    if (!mapSystem.defined() || mapSystem.isLongLat() || lp.coordinateSystemWkt.empty()) return;
    const map::CoordinateSystem own = map::CoordinateSystem::fromText(lp.coordinateSystemWkt);
    if (!own.defined() || own.wkt() == mapSystem.wkt()) return;
    std::vector<map::Point> xy;
    xy.reserve(lp.points.size());
    for (const surface::SurfacePoint& p : lp.points) xy.push_back({p.x, p.y});
    if (!map::transformPoints(own, mapSystem, xy)) return;  // left in their own metres
    for (std::size_t i = 0; i < xy.size(); ++i) {
        lp.points[i].x = xy[i].x;
        lp.points[i].y = xy[i].y;
    }
    lp.coordinateSystemWkt = mapSystem.wkt();
}

// Lines black; bands graded from cmdMinColor at the lowest level to
// cmdMaxColor at the highest, outlined in their own colour.
void colourContours(ViewerForm& f, int handle, bool bands) {
    f.Map1.SetShapeLayerLineColor(handle, rgb(0, 0, 0));
    if (!bands) return;
    const map::Shapefile* sf = f.Map1.GetObject(handle);
    if (!sf || sf->NumShapes() == 0) return;
    int level = -1;
    for (int k = 0; k < sf->NumFields(); ++k)
        if (sf->FieldByIndex(k)->name == "LEVEL") level = k;
    if (level < 0) return;
    const std::optional<map::ValueRange> range = map::numberRange(sf->NumericCells(level));
    if (!range) return;
    map::ColorScheme scheme{handle, level, {}};
    scheme.AddBreak({"levels", f.cmdMinColor.backColor, f.cmdMaxColor.backColor, range->low, range->high});
    f.Map1.ApplyLegendColors(scheme);
    const map::Layer* l = f.Map1.layer(handle);
    const std::vector<Rgb> fills = l->shapeFillColors;
    for (std::size_t i = 0; i < fills.size(); ++i) f.Map1.SetShapeLineColor(handle, static_cast<long>(i), fills[i]);
}

// The surface and its contours as two new layers with their legend
// entries; none of them when any step fails.
void addContourLayers(ViewerForm& f, surface::ContourMap& r, bool bands) {
    auto grid = std::make_shared<const surface::Grid>(std::move(r.surface));
    const auto range = grid->range();
    const double lo = range ? range->first : 0, hi = range ? range->second : 0;
    const int surfaceHandle =
        f.Map1.AddLayer(surface::imageOfGrid(*grid, surface::presetRamp(kGridRamp, lo, hi)), true);
    if (surfaceHandle < 0) return;
    int contourHandle = -1;
    try {
        f.Map1.SetLayerName(surfaceHandle, r.surfaceName);
        f.gridLayers[surfaceHandle] =
            GridLayer{nullptr, grid, lo, hi, grid->geometry.columns, grid->geometry.rows};
        map::Shapefile contours;
        if (!contours.Open(r.contours.path)) throw std::runtime_error(contours.ErrorMsg(contours.LastErrorCode()));
        contourHandle = f.Map1.AddLayer(contours, true);
        if (contourHandle < 0) throw std::runtime_error("the contours cannot be shown");
        f.memoryLayers[contourHandle] = r.contours;
        f.Map1.SetLayerName(contourHandle, r.contoursName);
        colourContours(f, contourHandle, bands);
        f.lvLegend.Insert(1, legendEntry(surfaceHandle, f.Map1.LayerName(surfaceHandle)));
        f.lvLegend.Insert(1, legendEntry(contourHandle, f.Map1.LayerName(contourHandle)));
    } catch (...) {
        for (int k = f.lvLegend.count(); k >= 1; --k) {
            const int tag = f.lvLegend.items[static_cast<std::size_t>(k - 1)].tag;
            if (tag == surfaceHandle || tag == contourHandle) f.lvLegend.Remove(k);
        }
        f.Map1.RemoveLayer(surfaceHandle);
        if (contourHandle >= 0) f.Map1.RemoveLayer(contourHandle);
        f.forgetRemovedLayers();
        throw;
    }
}

}  // namespace

std::string selectedMethod(const ViewerForm& f) {
    for (const OptionButton& o : f.Option3)
        if (o.value) return o.caption;
    return f.Option3[0].caption;
}

void chkSmoothContours_Click(ViewerForm& f) {
    const bool on = f.chkSmoothContours.checked();
    f.lblSmooth.enabled = on;
    f.txtSmooth.enabled = on;
}

void cmdContourReturn_Click(ViewerForm& f) {
    f.fraContourToUse.visible = false;
    f.prompts.continuePressed(f.fraContourToUse);
}

void Option3_Click(ViewerForm& f, int index) {
    if (index < 0 || index >= static_cast<int>(f.Option3.size())) return;
    for (std::size_t i = 0; i < f.Option3.size(); ++i) f.Option3[i].value = static_cast<int>(i) == index;
}

void cmdCreateContour_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    f.SSTab3.tab = 2;
    try {
        const map::Shapefile* sf = f.Map1.GetObject(*h);
        if (!sf) return;  // a grid layer: nothing more
        f.cmbContourToUse.Clear();
        for (int k = 0; k < sf->NumFields(); ++k)
            f.cmbContourToUse.AddItem(std::to_string(k) + " - " + sf->FieldByIndex(k)->name);
        f.fraContourToUse.visible = true;
        f.prompts.waitForContinue(f, f.fraContourToUse);
        const int column = f.cmbContourToUse.listIndex;
        surface::ContourJobOptions options;
        options.interval = surface::contourInterval(f.txtContourInterval.text);
        // The layer may have gone while the frame waited.
        const map::Shapefile* layer = f.Map1.GetObject(*h);
        if (column < 0 || !layer || column >= layer->NumFields()) return;

        surface::LayerPoints lp = surface::pointsOfLayer(*layer, column);
        if (lp.points.empty()) {
            f.prompts.message(f.dialogs, lp.failure, MessageIcon::None);
            return;
        }
        intoMapSystem(f.Map1, lp);
        options.layerName = f.Map1.LayerName(*h);
        options.columnName = layer->FieldByIndex(column)->name;
        options.method = selectedMethod(f);
        options.fill = f.chkFilledContours.checked();
        options.smooth = f.chkSmoothContours.checked();
        options.smoothDegree = f.txtSmooth.text;
        options.coordinateSystemWkt = lp.coordinateSystemWkt;

        std::optional<surface::ContourJobResult> result;
        {
            ProgressShown shown(f.prompts, "Creating the contour map of " + options.columnName + " ...");
            result = surface::makeContourMap(
                lp.points, options, surface::Progress([&f](double done) { return f.prompts.reportProgress(done); }));
        }
        if (result->cancelled()) return;
        if (!result->ok()) {
            f.prompts.message(f.dialogs, result->reason(), MessageIcon::None);
            return;
        }
        addContourLayers(f, result->value(), options.fill);
    } catch (...) {
        // Silent on purpose: the job's own failures were shown above; any
        // other (a grid layer gone, layers that cannot be added, whose
        // half-made entries are removed) ends the operation after the tab
        // switch without a message, as the viewer's operations do.
    }
}

}  // namespace tarvel::map_viewer
