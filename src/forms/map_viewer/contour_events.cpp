// "Create Contour Map": the contour options frame and the two layers made
// from its choices, the surface and its contours.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/surface/color_ramps.h"
#include "engine/surface/contour_job.h"
#include "engine/surface/grid_image.h"
#include "engine/surface/layer_points.h"
#include "engine/surface/smoothing.h"
#include "forms/map_viewer/layers_withdrawn.h"
#include "forms/map_viewer/progress_shown.h"
#include "forms/map_viewer/results_shown.h"
#include "forms/map_viewer/viewer_events.h"
#include "map/column_range.h"

namespace tarvel::map_viewer {

namespace {

// A size in metres as a box shows it: two decimals, "." as the point, as the
// boxes are read.
std::string sizeText(double metres) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::round(metres * 100) / 100);
    return std::string(buf, r.ptr);
}

form_kit::ListItem legendEntry(int handle, const std::string& name) {
    return {name, {std::to_string(handle)}, handle, true};
}

// Lines black; bands graded from cmdMinColor at the lowest level to
// cmdMaxColor at the highest, outlined in their own colour.
void colourContours(ViewerForm& f, int handle, int level, bool bands) {
    f.Map1.SetShapeLayerLineColor(handle, rgb(0, 0, 0));
    if (!bands) return;
    const map::Shapefile* sf = f.Map1.GetObject(handle);
    if (!sf || sf->NumShapes() == 0 || level < 0 || level >= sf->NumFields()) return;
    // The levels as the layer's table holds them, which the scheme colours.
    const std::optional<map::ValueRange> range = map::numberRange(sf->NumericCells(level));
    if (!range) return;
    map::ColorScheme scheme{handle, level, {}};
    scheme.AddBreak({"levels", f.cmdMinColor.backColor, f.cmdMaxColor.backColor, range->low, range->high});
    f.Map1.ApplyLegendColors(scheme);
    const map::Layer* l = f.Map1.layer(handle);
    const std::vector<Rgb> fills = l->shapeFillColors;
    for (std::size_t i = 0; i < fills.size(); ++i)
        f.Map1.SetShapeLineColor(handle, static_cast<long>(i), fills[i]);
}

// The surface and its contours as two new layers with their legend
// entries; none of them when any step fails.
void addContourLayers(ViewerForm& f, surface::ContourMap& r, bool bands) {
    auto grid = std::make_shared<const surface::Grid>(std::move(r.surface));
    const auto range = grid->range();
    const double lo = range ? range->first : 0, hi = range ? range->second : 0;
    const int surfaceHandle =
        f.Map1.AddLayer(surface::imageOfGrid(*grid, surface::presetRamp(kGridRamp, lo, hi)), true);
    if (surfaceHandle < 0)
        throw std::runtime_error("The layer \"" + r.surfaceName + "\" cannot be shown on the map.");
    int contourHandle = -1;
    try {
        f.Map1.SetLayerName(surfaceHandle, r.surfaceName);
        f.gridLayers[surfaceHandle] =
            GridLayer{nullptr, grid, lo, hi, grid->geometry.columns, grid->geometry.rows};
        map::Shapefile contours;
        if (!contours.Open(r.contours.path))
            throw std::runtime_error(contours.ErrorMsg(contours.LastErrorCode()));
        contourHandle = f.Map1.AddLayer(contours, true);
        if (contourHandle < 0)
            throw std::runtime_error("The layer \"" + r.contoursName + "\" cannot be shown on the map.");
        f.memoryLayers[contourHandle] = r.contours;
        f.Map1.SetLayerName(contourHandle, r.contoursName);
        colourContours(f, contourHandle, r.contours.levelColumn, bands);
        f.lvLegend.Insert(1, legendEntry(surfaceHandle, f.Map1.LayerName(surfaceHandle)));
        f.lvLegend.Insert(1, legendEntry(contourHandle, f.Map1.LayerName(contourHandle)));
    } catch (...) {
        // Undone whatever failed, then passed on: the caller says why.
        withdrawLayers(f, contourHandle >= 0 ? std::vector<int>{surfaceHandle, contourHandle}
                                             : std::vector<int>{surfaceHandle});
        throw;
    }
}

}  // namespace

void showContourMap(ViewerForm& f, surface::ContourMap map, bool bands) {
    try {
        addContourLayers(f, map, bands);
    } catch (const std::exception& e) {
        f.prompts.message(f.dialogs, e.what(), MessageIcon::None);
    }
}

surface::ContourOptions contourOptions(const ViewerForm& f) {
    surface::ContourOptions o;
    for (std::size_t i = 0; i < f.Option3.size(); ++i)
        if (f.Option3[i].value) {
            o.surface.method = surface::methodAt(static_cast<int>(i)).value_or(surface::Method::IDW1);
            break;
        }
    o.surface.smoothingPasses =
        f.chkSmoothContours.checked() ? surface::smoothingPasses(f.txtSmooth.text) : 0;
    o.surface.cellSize = surface::gridSize(f.txtCellSize.text);
    o.surface.radius = surface::gridSize(f.txtSearchRadius.text);
    o.interval = surface::contourInterval(f.txtContourInterval.text);
    o.fill = f.chkFilledContours.checked();
    return o;
}

void showAutomaticGrid(ViewerForm& f, int handle, int column) {
    f.txtCellSize.placeholder.clear();
    f.txtSearchRadius.placeholder.clear();
    const map::Shapefile* layer = f.Map1.DrawnObject(handle);
    if (!layer || column < 0 || column >= layer->NumFields()) return;
    const auto lp = surface::pointsOfLayer(*layer, column, f.Map1.DrawnSystem(handle));
    if (!lp) return;
    try {
        const surface::SurfaceGrid grid = surface::surfaceGrid(lp->points, {});
        f.txtCellSize.placeholder = sizeText(grid.geometry.cellSize);
        f.txtSearchRadius.placeholder = sizeText(grid.settings.radius);
    } catch (const std::exception&) {
        // Points that give no grid: no size to show, and the job says why.
    }
}

void cmbContourToUse_Click(ViewerForm& f) {
    if (const std::optional<int> h = f.activeHandle()) showAutomaticGrid(f, *h, f.cmbContourToUse.listIndex);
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
        // The sizes an empty box gives, for the first column with numbers
        // until one is chosen.
        for (int k = 0; k < sf->NumFields(); ++k) {
            showAutomaticGrid(f, *h, k);
            if (!f.txtCellSize.placeholder.empty()) break;
        }
        f.fraContourToUse.visible = true;
        f.prompts.waitForContinue(f, f.fraContourToUse);
        const int column = f.cmbContourToUse.listIndex;
        surface::ContourJobOptions options;
        options.contour = contourOptions(f);
        // The layer may have gone while the frame waited. Its points as the
        // map draws them, already in the map's system.
        const map::Shapefile* layer = f.Map1.DrawnObject(*h);
        if (column < 0 || !layer || column >= layer->NumFields()) return;

        auto found = surface::pointsOfLayer(*layer, column, f.Map1.DrawnSystem(*h));
        if (!found) {
            f.prompts.message(f.dialogs, found.reason(), MessageIcon::None);
            return;
        }
        surface::LayerPoints& lp = found.value();
        options.layerName = f.Map1.LayerName(*h);
        options.columnName = layer->FieldByIndex(column)->name;
        options.coordinateSystemWkt = lp.coordinateSystemWkt;

        std::optional<surface::ContourJobResult> result;
        {
            ProgressShown shown(f.prompts, "Creating the contour map of " + options.columnName + " ...");
            result = surface::makeContourMap(lp.points, options, shown.progress());
        }
        if (result->cancelled()) return;
        if (!result->ok()) {
            f.prompts.message(f.dialogs, result->reason(), MessageIcon::None);
            return;
        }
        showContourMap(f, std::move(result->value()), options.contour.fill);
    } catch (const std::exception& e) {
        // The job's own failures, and layers that cannot be shown, were said
        // above; whatever else stops the operation (a layer that cannot be
        // read) ends it after the tab switch with its reason.
        f.prompts.message(f.dialogs, e.what(), MessageIcon::None);
    }
}

}  // namespace tarvel::map_viewer
