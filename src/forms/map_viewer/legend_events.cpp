// Start-up, layers and the legend.
#include <cmath>
#include <filesystem>

#include "common/uniform_random.h"
#include "forms/map_viewer/viewer_events.h"
#include "forms/map_viewer/status_line.h"
#include "forms/map_viewer/viewer_failure.h"
#include "map/cleaned_log.h"
#include "map/vector_source.h"

namespace tarvel::map_viewer {

namespace {

// One colour from three draws of the process's generator: each channel
// u * 254 to the nearest integer, halves to even.
Rgb randomColor() {
    int c[3];
    for (int& v : c) v = static_cast<int>(std::nearbyint(nextUniform() * 254.0f));
    return rgb(c[0], c[1], c[2]);
}

bool endsInShp(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return tail == "shp";
}

form_kit::ListItem entryFor(int handle, const std::string& name, bool checked) {
    return {name, {std::to_string(handle)}, handle, checked};
}

// Move Up (-1) or Move Down (+1) of the active entry.
void moveActive(ViewerForm& f, int direction) {
    const form_kit::ListItem* item = f.lvLegend.selectedItem();
    if (!item) return;
    const int i = f.lvLegend.selected + 1;
    if (direction < 0 ? i < 2 : i >= f.lvLegend.count()) return;
    const form_kit::ListItem moved = *item;
    const int position = f.Map1.LayerPosition(moved.tag);
    if (direction < 0) f.Map1.MoveLayerUp(position);
    else f.Map1.MoveLayerDown(position);
    f.lvLegend.Remove(i);
    f.lvLegend.Insert(i + direction, moved);
    // The moved entry stays the active layer, so that it can be moved on.
    f.lvLegend.selected = i + direction - 1;
}

}  // namespace

void Form_Load(ViewerForm& f) {
    f.width = kStartWidth;
    f.Map1.CursorMode = map::cmZoomIn;
    for (auto& o : f.optCursorMode) o.value = false;
    f.optCursorMode[0].value = f.optCursorMode[9].value = true;
    f.Map1.SendSelectBoxFinal = true;
    f.Map1.SendFileDropped = true;
    f.SSTab3.tab = 0;
    f.fraMaps.visible = f.fraMapL.visible = true;
    f.lvLegend.columnHeaders = {"Name", "Handle"};
}

void cmdAddLayer_Click(ViewerForm& f) {
    runProcedure(f, [&f] {
        const std::optional<std::string> path = f.dialogs.openFile(map::Shapefile::Filter());
        if (!path) return;
        std::error_code ec;
        if (!std::filesystem::exists(map::sourceFileOf(*path), ec))
            throw ViewerFailure("The file, " + *path + " was not found.", MessageIcon::Critical);
        AddShapefileLayer(f, *path);
    });
}

void AddShapefileLayer(ViewerForm& f, const std::string& path) {
    if (!endsInShp(path) && !map::isOtherSourcePath(path))
        throw ViewerFailure("The file, " + path + " is not a shapefile.", MessageIcon::None);
    map::Shapefile file;
    if (!file.Open(path)) {
        throw ViewerFailure("The file, " + path + " failed to open for the following reason:\r\n" +
                                file.ErrorMsg(file.LastErrorCode()),
                            MessageIcon::Critical);
    }
    // A cleaned log is shown, coloured, labelled, contoured and compared as
    // its kept records; its legend entry's tip says so.
    map::RecordsInUse use = map::recordsInUse(
        file, f.allRecords ? map::RecordChoice::Every : map::RecordChoice::KeptOfCleanedLog);
    const map::Shapefile& sf = use.records;
    const int handle = f.Map1.AddLayer(sf, true);
    if (handle < 0) return;
    try {
        f.Map1.SetLayerName(handle, std::filesystem::path(sf.Path()).filename().string());
        form_kit::ListItem entry = entryFor(handle, f.Map1.LayerName(handle), true);
        entry.toolTip = use.note;
        f.lvLegend.Insert(1, entry);
        if (!use.note.empty()) f.cleanedLogNotes[handle] = use.note;
    } catch (...) {
        // No layer without its legend entry.
        f.Map1.RemoveLayer(handle);
        throw;
    }
    const Rgb fill = randomColor();
    f.Map1.SetShapeLayerFillColor(handle, fill);
    const Rgb line = randomColor();
    f.Map1.SetShapeLayerLineColor(handle, line);
    // The shapes are shown; a missing, damaged or short table is said, as the
    // statistics window says it, since its columns are missing or partial.
    if (!sf.TableProblem().empty())
        f.prompts.message(f.dialogs, "The file, " + path + " is added, but " + sf.TableProblem(),
                          MessageIcon::None);
}

// A dropped file ends as "Add Shapfile" does.
void Map1_FileDropped(ViewerForm& f, const std::string& path) {
    runProcedure(f, [&] { AddShapefileLayer(f, path); });
}

void cmdRemoveLayer_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    f.Map1.RemoveLayer(*h);
    for (int k = 1; k <= f.lvLegend.count(); ++k) {
        if (f.lvLegend.items[static_cast<std::size_t>(k - 1)].tag == *h) {
            f.lvLegend.Remove(k);
            break;
        }
    }
    f.forgetRemovedLayers();
}

void cmdClearLayers_Click(ViewerForm& f) {
    f.Map1.RemoveAllLayers();
    f.lvLegend.Clear();
    f.forgetRemovedLayers();
    // The bounds belonged to the layers just removed.
    f.txtBreakMin.text.clear();
    f.txtBreakMax.text.clear();
}

void btnMoveLayerUp_Click(ViewerForm& f) { moveActive(f, -1); }
void btnMoveLayerDown_Click(ViewerForm& f) { moveActive(f, +1); }

void lvLegend_ItemCheck(ViewerForm& f) {
    for (const form_kit::ListItem& item : f.lvLegend.items) f.Map1.SetLayerVisible(item.tag, item.checked);
    // A grid shown again is read for the view in force.
    f.Map1.RefreshImages();
}

void lvLegend_ItemClick(ViewerForm& f, int number) {
    if (number < 1 || number > f.lvLegend.count()) return;
    // Only the selection changes: every layer keeps its colouring (resetting
    // all layers' shapes here would throw away the user's colourings).
    f.lvLegend.selected = number - 1;
    // A layer is selected now: the hint asking for one has done its work.
    if (f.lblStatusHint.caption == kSelectLayerHint) f.lblStatusHint.caption.clear();
}

}  // namespace tarvel::map_viewer
