// "Compare Layers": layers put on one grid, their difference or their
// stability as new grid layers.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "common/number_text.h"
#include "engine/surface/compare_layers.h"
#include "engine/surface/grid_image.h"
#include "engine/surface/layer_points.h"
#include "engine/surface/raster_cells.h"
#include "forms/map_viewer/compare_captions.h"
#include "forms/map_viewer/compare_defaults.h"
#include "forms/map_viewer/results_shown.h"
#include "forms/map_viewer/layers_withdrawn.h"
#include "forms/map_viewer/progress_shown.h"
#include "forms/map_viewer/viewer_events.h"
#include "map/projection.h"

namespace tarvel::map_viewer {

namespace {

CompareOffer offerOf(const ViewerForm& f) {
    CompareOffer offer;
    for (const form_kit::ListItem& item : f.lvLegend.items) {
        CompareOffer::Layer l;
        l.handle = item.tag;
        l.name = f.Map1.LayerName(item.tag);
        if (f.gridLayers.count(item.tag)) {
            l.grid = true;
        } else if (const map::Shapefile* sf = f.Map1.GetObject(item.tag)) {
            l.fields = numericColumns(*sf);
            if (l.fields.empty()) continue;  // no numbers to compare
            for (int k : l.fields) l.columns.push_back(sf->FieldByIndex(k)->name);
        } else {
            continue;  // a picture: nothing to compare
        }
        offer.layers.push_back(std::move(l));
    }
    // Layers of one name (each year's file often is) told apart by the
    // handle the legend shows beside them.
    std::map<std::string, int> named;
    for (const CompareOffer::Layer& l : offer.layers) ++named[l.name];
    for (CompareOffer::Layer& l : offer.layers)
        if (named[l.name] > 1) l.name += " (handle " + std::to_string(l.handle) + ")";
    // A, B, … in the order added, each with its default column.
    std::vector<int> handles;
    for (const CompareOffer::Layer& l : offer.layers) handles.push_back(l.handle);
    handles = inOrderAdded(handles);
    const std::vector<int> columns = defaultColumns(f, handles);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const auto at = std::find_if(offer.layers.begin(), offer.layers.end(),
                                     [&](const CompareOffer::Layer& l) { return l.handle == handles[i]; });
        offer.order.push_back(static_cast<int>(at - offer.layers.begin()));
        const auto field = std::find(at->fields.begin(), at->fields.end(), columns[i]);
        if (field != at->fields.end()) at->column = static_cast<int>(field - at->fields.begin());
    }
    for (std::size_t i = 0; i < f.Option3.size(); ++i) {
        offer.methods.push_back(f.Option3[i].caption);
        if (f.Option3[i].value) offer.method = static_cast<int>(i);
    }
    // The grid of the contour frame: its "Cell Size" and "Search Radius".
    offer.cellSize = f.txtCellSize.text;
    offer.radius = f.txtSearchRadius.text;
    offer.cvThreshold = f.compareCvThreshold;
    offer.blockSize = f.compareBlockSize;
    offer.colourRange = f.compareColourRange;
    return offer;
}

// The layer as the engine takes it; a message (thrown) when it cannot be.
surface::CompareSource sourceOf(const ViewerForm& f, int handle, int column) {
    surface::CompareSource s;
    s.name = f.Map1.LayerName(handle);
    if (const auto g = f.gridLayers.find(handle); g != f.gridLayers.end()) {
        s.cells = g->second.surface ? surface::cellsOfGrid(*g->second.surface)
                                    : surface::readRasterCells(g->second.file->Path());
        s.coordinateSystemWkt = s.cells->coordinateSystemWkt;
        return s;
    }
    // The shapes as the map draws them, in the map's system.
    const map::Shapefile* sf = f.Map1.DrawnObject(handle);
    if (!sf) throw std::runtime_error(s.name + " is not on the map any more.");
    if (column < 0 || column >= sf->NumFields())
        throw std::runtime_error("Choose a column of " + s.name + ".");
    s.column = sf->FieldByIndex(column)->name;
    auto lp = surface::pointsOfLayer(*sf, column, f.Map1.DrawnSystem(handle));
    if (!lp) throw std::runtime_error(lp.reason());
    s.points = std::move(lp->points);
    if (const auto factor = f.compareYieldFactors.find(handle); factor != f.compareYieldFactors.end())
        for (surface::SurfacePoint& p : s.points) p.z *= factor->second;
    s.coordinateSystemWkt = lp->coordinateSystemWkt;
    return s;
}

// The comparison's grids as new layers with their legend entries, the
// first lowest; none of them when any step fails. Gives their handles.
std::vector<int> addComparisonLayers(ViewerForm& f, surface::Comparison& r, const ComparedLayers& compared) {
    std::vector<int> added;
    try {
        for (surface::ComparisonLayer& l : r.layers) {
            const std::string name = comparisonLayerName(l.kind, compared);
            std::vector<ComparisonLegendRow> legend = comparisonLegend(l, compared.unit);
            auto grid = std::make_shared<const surface::Grid>(std::move(l.grid));
            const auto range = grid->range();
            const double lo = range ? range->first : 0, hi = range ? range->second : 0;
            // Cells without a value let the layers below show through.
            const int handle = f.Map1.AddLayer(surface::imageOfGridWithHoles(*grid, l.scheme), true);
            if (handle < 0)
                throw std::runtime_error("The layer \"" + name + "\" cannot be shown on the map.");
            added.push_back(handle);
            f.Map1.SetLayerName(handle, name);
            f.gridLayers[handle] =
                GridLayer{nullptr, grid, lo, hi, grid->geometry.columns, grid->geometry.rows};
            if (l.standardError)
                f.gridLayers[handle].standardError =
                    std::make_shared<const surface::Grid>(std::move(*l.standardError));
            f.comparisonLegends[handle] = std::move(legend);
            f.lvLegend.Insert(1, {f.Map1.LayerName(handle), {std::to_string(handle)}, handle, true});
        }
    } catch (...) {
        // Undone whatever failed, then passed on: the caller says why.
        withdrawLayers(f, added);
        throw;
    }
    return added;
}

// The layers' names for the captions: without their file endings, those
// of one name with their handles as the dialog offers them.
ComparedLayers comparedLayers(const ViewerForm& f, const std::vector<int>& handles) {
    ComparedLayers c;
    std::map<std::string, int> named;
    for (int h : handles) ++named[comparedName(f.Map1.LayerName(h))];
    for (int h : handles) {
        std::string name = comparedName(f.Map1.LayerName(h));
        if (named[name] > 1) name += " (handle " + std::to_string(h) + ")";
        c.names.push_back(std::move(name));
    }
    return c;
}

// The unit of the point layers' columns, when it is known and the same for
// every one.
std::string unitOfColumns(const ViewerForm& f, const std::vector<int>& handles,
                          const std::vector<int>& columns) {
    std::string unit;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (f.gridLayers.count(handles[i])) continue;
        const std::string u = unitOfColumn(f, handles[i], columns[i]);
        if (u.empty() || (!unit.empty() && u != unit)) return {};
        unit = u;
    }
    return unit;
}

// A box's number; `fallback` when it holds none (or 0).
double boxNumber(const std::string& text, double fallback) {
    const double v = leadingNumber(text);
    return v > 0 && v == v ? v : fallback;
}

// The "Block Size" box: empty, the cell (nullopt); else a size of 0 or
// more, 0 the points at the cells' centres.
std::optional<double> blockSizeOf(const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    const double v = leadingNumber(text);
    if (!(v >= 0) || !std::isfinite(v))
        throw std::runtime_error(
            "Type a block size in metres, 0 for points (or nothing for the cell's size).");
    return v;
}

}  // namespace

void showComparison(ViewerForm& f, surface::Comparison comparison, const ComparedLayers& compared) {
    const std::string summary = comparisonSummary(comparison, compared);
    try {
        f.lastComparisonLayers = addComparisonLayers(f, comparison, compared);
    } catch (const std::exception& e) {
        f.prompts.message(f.dialogs, e.what(), MessageIcon::None);
        return;
    }
    f.lastDifference = comparison.difference;
    f.lastStability = comparison.stability;
    f.lblComparison.caption = summary;
}

void cmdCompareLayers_Click(ViewerForm& f) {
    try {
        const CompareOffer offer = offerOf(f);
        const std::optional<CompareChoice> choice = f.prompts.chooseComparison(offer);
        if (!choice) return;
        // The grid chosen is the contour frame's, as the dialog offered it.
        f.txtCellSize.text = choice->cellSize;
        f.txtSearchRadius.text = choice->radius;
        f.compareCvThreshold = choice->cvThreshold;
        f.compareBlockSize = choice->blockSize;
        f.compareColourRange = choice->colourRange;
        if (choice->handles.size() < 2) {
            f.prompts.message(f.dialogs, "Choose at least two layers to compare.", MessageIcon::None);
            return;
        }
        // A column not chosen (-1) is the layer's default.
        const std::vector<int> defaults = defaultColumns(f, choice->handles);
        std::vector<surface::CompareSource> sources;
        ComparedLayers compared = comparedLayers(f, choice->handles);
        std::vector<int> columns;
        for (std::size_t i = 0; i < choice->handles.size(); ++i) {
            const int chosen = i < choice->columns.size() ? choice->columns[i] : -1;
            columns.push_back(chosen >= 0 ? chosen : defaults[i]);
            sources.push_back(sourceOf(f, choice->handles[i], columns.back()));
            compared.columns.push_back(sources.back().column);
        }
        compared.unit =
            f.compareYieldUnit.empty() ? unitOfColumns(f, choice->handles, columns) : f.compareYieldUnit;
        surface::CompareOptions options;
        options.surface = contourOptions(f).surface;
        options.surface.method = surface::methodAt(choice->method).value_or(surface::Method::IDW1);
        options.surface.cellSize = surface::gridSize(choice->cellSize);
        options.surface.radius = surface::gridSize(choice->radius);
        options.cvThreshold = boxNumber(choice->cvThreshold, 30);
        options.blockSize = blockSizeOf(choice->blockSize);
        options.colourRange = boxNumber(choice->colourRange, 0);
        // Onto the map's own grid: its projected system, as the layers are drawn.
        const map::CoordinateSystem& mapSystem = f.Map1.MapSystem();
        if (mapSystem.defined() && !mapSystem.isLongLat()) options.coordinateSystemWkt = mapSystem.wkt();

        std::optional<Outcome<surface::Comparison>> result;
        {
            ProgressShown shown(f.prompts, "Comparing the layers ...");
            result = surface::compareLayers(sources, options, shown.progress());
        }
        if (result->cancelled()) return;
        if (!result->ok()) {
            f.prompts.message(f.dialogs, result->reason(), MessageIcon::None);
            return;
        }
        showComparison(f, std::move(result->value()), compared);
    } catch (const std::exception& e) {
        // A layer that cannot be read as the engine takes it (sourceOf), or
        // whatever else stops the comparison, ends it with its reason.
        f.prompts.message(f.dialogs, e.what(), MessageIcon::None);
    }
}

}  // namespace tarvel::map_viewer
