/*
 * Plays a parsed list of viewer operations on a viewer form by calling the same event handlers a
 * user's clicks would reach. runMapScript builds one table from option name to action and runs the
 * steps in order, so a step sees the layers, texts and choices left by those before it. Where an
 * operation would open a dialog or prompt, its answer is put in place just before the handler is
 * called and cleared after it. Names and numbers that match nothing are collected as messages and
 * the run goes on; a failed yield conversion ends it.
 */
#include "app/map_run.h"

#include <charconv>
#include <functional>
#include <map>

#include "app/column_lookup.h"
#include "common/number_text.h"
#include "common/yield_units.h"
#include "forms/map_viewer/compare_defaults.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::app {

namespace {

using map_viewer::ViewerForm;
using namespace map_viewer;  // the viewer's events, called by their names

// Reads the digits at the start and ignores what follows, so "12px" gives 12. Text without a
// leading number, and a number too large for int, both give 0, because from_chars then leaves v as
// it was.
int toInt(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

double toDouble(const std::string& s) {
    double v = 0;
    // from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over; without
    // this "+2.5" would give 0.
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    std::from_chars(first, s.data() + s.size(), v);
    return v;
}

// Splits "r,g,b" at its two commas. For "255,128,0" a is 3 and b is 7, so the parts are the 3
// characters from 0, the 3 from 4 and the rest from 8: 255, 128 and 0.
Rgb toColor(const std::string& s) {
    const std::size_t a = s.find(','), b = s.find(',', a + 1);
    return rgb(toInt(s.substr(0, a)), toInt(s.substr(a + 1, b - a - 1)), toInt(s.substr(b + 1)));
}

// The part after the first " - " of each item: the names a list shows.
std::vector<std::string> namesOf(const std::vector<std::string>& items) {
    // The result has one name per item in the same order, so an index found in it is also an index
    // into the list itself.
    std::vector<std::string> names;
    for (const std::string& item : items) {
        // Only the first " - " separates, so "3 - Yield - dry" becomes "Yield - dry"; an item
        // without one is kept whole.
        const std::size_t dash = item.find(" - ");
        names.push_back(dash == std::string::npos ? item : item.substr(dash + 3));
    }
    return names;
}

// The active layer's column names, as the column choice frame lists them.
std::vector<std::string> activeColumns(const ViewerForm& f) {
    // Position k is field k of the layer, so an index found here can be handed on as the column's
    // number. The list is empty when no layer is active or the active one has no shapefile object.
    std::vector<std::string> names;
    const std::optional<int> h = f.activeHandle();
    const map::Shapefile* sf = h ? f.Map1.GetObject(*h) : nullptr;
    if (sf)
        for (int k = 0; k < sf->NumFields(); ++k) names.push_back(sf->FieldByIndex(k)->name);
    return names;
}

// "1 top.shp, 2 next.shp": the legend's entries by number, for a message.
std::string legendEntries(const ViewerForm& f) {
    if (f.lvLegend.items.empty()) return "the legend is empty";
    std::string all = "its entries: ";
    // Numbers run from 1 at the top, the same numbering that entryOk accepts, so a user can copy
    // one from the message.
    for (std::size_t i = 0; i < f.lvLegend.items.size(); ++i)
        all += (i ? ", " : "") + std::to_string(i + 1) + " " + f.lvLegend.items[i].text;
    return all;
}

// "1 - top.shp, 0 - next.shp": the layers by handle as "Label Shapes" lists
// them, for a message.
std::string layerHandles(const ViewerForm& f) {
    if (f.cbLayerToLabel.items.empty()) return "the map has no layers";
    return "its layers by handle: " + columnNameList(f.cbLayerToLabel.items);
}

std::string noColumn(const std::string& option, const std::string& col, const std::vector<std::string>& names,
                     const std::string& layer) {
    return "--" + option + " " + col + ": " + noColumnMessage(names, col, layer);
}

// The legend text of the active layer.
std::string activeLayerName(const ViewerForm& f) {
    // Empty when no legend entry is selected.
    const form_kit::ListItem* item = f.lvLegend.selectedItem();
    return item ? item->text : std::string();
}

// One script's run on one form: the answers handed to each dialog, and what
// the options named and did not find.
struct ScriptRun {
    // The form, dialogs and prompts belong to the caller and must outlive the run.
    ViewerForm& f;
    form_kit::ScriptedDialogs& dialogs;
    map_viewer::ScriptedPrompts& prompts;
    // A legend entry, layer handle or column that a step could not find goes to notFound. A column
    // missing for a compared layer goes to notes instead, beside the remarks on breaks and yield
    // units.
    std::vector<std::string> notes, notFound;
    // compare() does not empty this list, so it also serves later comparisons until
    // --compare-columns is given again; the same holds for the two conversion settings below.
    std::vector<std::string> compareColumns;  // of the next --compare
    // --convert-yield and --test-weight, for the next --compare.
    std::optional<std::string> convertYield;
    std::optional<double> testWeight;
    // Set by convertLayers alone; once it holds a message, runMapScript performs no further step.
    std::optional<std::string> usageError;

    // The colour dialog answers `c` for the click.
    void withColor(const std::string& c, const std::function<void()>& click) {
        // The answer has to be there before the click, since the handler asks for it while it
        // runs. Clearing it afterwards keeps an answer the handler did not use from reaching a
        // later dialog.
        dialogs.colorAnswers = {toColor(c)};
        click();
        dialogs.colorAnswers.clear();
    }
    // The legend entry numbered n (1 = top); 0, noted, when there is none.
    int entryOk(const std::string& n, const std::string& option) {
        // Text that is not a number reads as 0 and so fails the range check like any other bad
        // entry. Callers test the result as a condition and use k - 1 as the index into the
        // legend's items.
        const int k = toInt(n);
        if (k >= 1 && k <= f.lvLegend.count()) return k;
        notFound.push_back("--" + option + " " + n + ": the legend has no entry " + n + "; " +
                           legendEntries(f));
        return 0;
    }
    // A colouring of the active layer with column `col` chosen in its frame.
    void colour(const std::string& col, const std::string& option,
                const std::function<void(ViewerForm&)>& op) {
        const std::vector<std::string> names = activeColumns(f);
        const int c = columnIndex(names, col);
        // A missing column is reported only when a layer is active; without one the column list is
        // empty and the message would blame the column for the lack of a layer.
        if (c < 0 && f.activeHandle()) notFound.push_back(noColumn(option, col, names, activeLayerName(f)));
        // The handler is run even when c is -1, so a wrong column name takes the viewer through
        // its own path for no choice.
        prompts.continueChoices = {c};
        op(f);
        prompts.continueChoices.clear();
    }
    // A click whose file dialog answers `path`.
    void openWith(const std::string& path, void (*click)(ViewerForm&)) {
        dialogs.openAnswers = {path};
        click(f);
        dialogs.openAnswers.clear();
    }
    void label(const std::string& layer, const std::string& col);
    void contour(const std::string& col);
    void compare(const std::vector<std::string>& entries);
    bool convertLayers(const map_viewer::CompareChoice& choice);

    // The steps by option name, by kind.
    using Values = std::vector<std::string>;
    using Steps = std::map<std::string, std::function<void(const Values&)>>;
    // The actions capture this, so the ScriptRun must stay alive and in place while a table made
    // from it is in use. They index their values without checking the count, so each step must
    // arrive with as many values as its option reads.
    Steps layerSteps();
    Steps colourSteps();
    Steps navigationSteps();
    Steps surfaceSteps();
};

using Values = ScriptRun::Values;
using Steps = ScriptRun::Steps;

// Changes the text and calls no event handler; the steps that need one call it themselves.
void typed(map_viewer::TextBox& box, const std::string& text) { box.text = text; }

// "Label Shapes" with the layer of handle `layer` and column `col` chosen.
void ScriptRun::label(const std::string& layer, const std::string& col) {
    // The drop-down handler runs before the list is read, as it would when a user opens the list,
    // so that the handles searched are those of the layers at this point.
    cbLayerToLabel_DropDown(f);
    int layerItem = -1;
    // Matches on the handle at the front of an item, not on its position. The test for empty text
    // is needed because toInt gives 0 for it, which would otherwise pick the layer with handle 0.
    for (std::size_t i = 0; i < f.cbLayerToLabel.items.size(); ++i)
        if (itemNumber(f.cbLayerToLabel.items[i]) == toInt(layer) && !layer.empty())
            layerItem = static_cast<int>(i);
    if (layerItem < 0)
        notFound.push_back("--label " + layer + ": the map has no layer with handle " + layer + "; " +
                           layerHandles(f));
    f.cbLayerToLabel.SetListIndex(layerItem);
    // The order matters: the layer is chosen first, then the field list is opened, and only then
    // are its names read.
    cbFieldToUse_DropDown(f);
    const std::vector<std::string> names = namesOf(f.cbFieldToUse.items);
    const int c = columnIndex(names, col);
    // A missing column is reported only if the layer was found. This keeps one mistake from giving
    // two messages, and it also guards the index into the layer list below.
    if (layerItem >= 0 && c < 0)
        notFound.push_back(
            noColumn("label " + layer, col, names,
                     namesOf({f.cbLayerToLabel.items[static_cast<std::size_t>(layerItem)]}).front()));
    f.cbFieldToUse.SetListIndex(c);
    cmdLabel_Click(f);
}

// "Create Contour Map" of the active layer with column `col` chosen.
void ScriptRun::contour(const std::string& col) {
    const std::optional<int> h = f.activeHandle();
    const std::vector<std::string> names = activeColumns(f);
    const int c = columnIndex(names, col);
    // Stricter than the check in colour(): the active layer must also have a shapefile object, so
    // a layer without columns draws no complaint about a missing one.
    if (c < 0 && h && f.Map1.GetObject(*h))
        notFound.push_back(noColumn("contour", col, names, activeLayerName(f)));
    prompts.continueChoices = {c};
    cmdCreateContour_Click(f);
    prompts.continueChoices.clear();
}

// "Compare Layers" with the legend entries chosen, each point layer's column
// from --compare-columns (without it the viewer's default: the yield
// column), and the contour frame's method and grid.
void ScriptRun::compare(const std::vector<std::string>& entries) {
    map_viewer::CompareChoice choice;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int k = entryOk(entries[i], "compare");
        // An unknown entry has been noted by entryOk and is left out; the comparison goes on with
        // the others.
        if (!k) continue;
        const int handle = f.lvLegend.items[static_cast<std::size_t>(k - 1)].tag;
        // -1 means no column was chosen, which convertLayers takes as the sign to look at the
        // default column.
        int column = -1;
        if (const map::Shapefile* sf = f.Map1.GetObject(handle);
            sf && !f.gridLayers.count(handle) && !compareColumns.empty()) {
            std::vector<std::string> names;
            for (int c = 0; c < sf->NumFields(); ++c) names.push_back(sf->FieldByIndex(c)->name);
            // Columns pair with entries by position as typed, counting grids and unknown entries
            // too, and the last column repeats. With entries 1 2 3 and columns Yield Dry, entry 3
            // also gets Dry.
            const std::string col = i < compareColumns.size() ? compareColumns[i] : compareColumns.back();
            column = columnIndex(names, col);
            if (column < 0)
                notes.push_back("--compare " + entries[i] + ": the layer has no column \"" + col + "\"");
        }
        // Handles and columns are added together, so that index i means the same layer in both;
        // convertLayers relies on this.
        choice.handles.push_back(handle);
        choice.columns.push_back(column);
    }
    // Takes over the method option that is switched on; if none is, choice.method keeps its
    // initial value.
    for (std::size_t m = 0; m < f.Option3.size(); ++m)
        if (f.Option3[m].value) choice.method = static_cast<int>(m);
    choice.cellSize = f.txtCellSize.text;
    choice.radius = f.txtSearchRadius.text;
    choice.cvThreshold = f.compareCvThreshold;
    choice.blockSize = f.compareBlockSize;
    choice.colourRange = f.compareColourRange;
    // convertLayers replaces the form's unit with the target unit, so the given one is kept to be
    // put back after the click.
    const std::string givenUnit = f.compareYieldUnit;
    // Nothing is compared after a failed conversion. The form is not reset here, as the usage
    // error ends the whole run.
    if (!convertLayers(choice)) return;
    prompts.compareAnswers = {choice};
    cmdCompareLayers_Click(f);
    prompts.compareAnswers.clear();
    // Without this a second --compare would take the target unit of the first for a unit given by
    // --yield-unit, and read its columns as already being in it. The factors are dropped too, so
    // that none carries over.
    f.compareYieldUnit = givenUnit;
    f.compareYieldFactors.clear();
}

// The unit of the compared point layers' columns (the columns the
// comparison will read): a note where --yield-unit differs from the one a
// column's source gives; with --convert-yield each layer's factor from
// --yield-unit or the layer's own unit, and the legends' unit. False, with
// the usage error set, when a layer's unit is not known or not converted.
bool ScriptRun::convertLayers(const map_viewer::CompareChoice& choice) {
    // Indexed by the same i as choice.handles below; used where a layer's chosen column is -1.
    std::vector<int> columns = map_viewer::defaultColumns(f, choice.handles);
    // Decides where the source unit comes from: the --yield-unit value for all layers when given,
    // otherwise each column's own.
    const bool given = !f.compareYieldUnit.empty();
    for (std::size_t i = 0; i < choice.handles.size(); ++i) {
        const int handle = choice.handles[i];
        const map::Shapefile* sf = f.Map1.GetObject(handle);
        // Grids and layers without a shapefile object have no yield column to convert and get no
        // factor.
        if (!sf || f.gridLayers.count(handle)) continue;
        const int column = choice.columns[i] >= 0 ? choice.columns[i] : columns[i];
        if (column < 0 || column >= sf->NumFields()) continue;  // the comparison says so
        const std::string name = f.Map1.LayerName(handle) + " " + sf->FieldByIndex(column)->name;
        const KnownYieldUnit known = knownYieldUnit(f.compareYieldUnit, sf->FieldUnit(column), name);
        if (!known.note.empty()) notes.push_back("--compare: " + known.note);
        // Without --convert-yield the loop just gathers the notes on differing units; no factor is
        // stored and the unit stays as given.
        if (!convertYield) continue;
        const Outcome<YieldConversion> c =
            yieldConversion(given ? known.unit : map_viewer::unitOfColumn(f, handle, column), *convertYield,
                            testWeight, given ? std::string() : name);
        if (!c) {
            // The first layer that cannot be converted ends the check, so the message names one
            // problem even if several layers have one.
            usageError = "--compare: " + c.reason();
            return false;
        }
        f.compareYieldFactors[handle] = c->factor;
    }
    // Done after the loop, because knownYieldUnit reads the form's unit for each layer and must
    // see the given one, not the target.
    if (convertYield) f.compareYieldUnit = yieldUnitName(*yieldUnitNamed(*convertYield));
    return true;
}

// The legend and the layers: adding, choosing, ordering, removing.
Steps ScriptRun::layerSteps() {
    return {
        {"add", [this](const Values& v) { openWith(v[0], map_viewer::cmdAddLayer_Click); }},
        {"drop", [this](const Values& v) { f.Map1.DropFiles({v[0]}); }},
        {"activate",
         [this](const Values& v) {
             if (const int k = entryOk(v[0], "activate")) lvLegend_ItemClick(f, k);
         }},
        {"check",
         [this](const Values& v) {
             if (const int k = entryOk(v[0], "check")) {
                 // The tick is set before the handler is called, since the handler receives only
                 // the form and is not told which entry changed.
                 f.lvLegend.items[static_cast<std::size_t>(k - 1)].checked = v[1] == "on";
                 lvLegend_ItemCheck(f);
             }
         }},
        {"move-up", [this](const Values&) { btnMoveLayerUp_Click(f); }},
        {"move-down", [this](const Values&) { btnMoveLayerDown_Click(f); }},
        {"remove", [this](const Values&) { cmdRemoveLayer_Click(f); }},
        {"clear", [this](const Values&) { cmdClearLayers_Click(f); }},
        {"save-layer",
         [this](const Values& v) {
             dialogs.saveAnswers = {v[0]};
             cmdSaveLayer_Click(f);
             dialogs.saveAnswers.clear();
         }},
    };
}

// Colouring: gradient and breaks, their classes, ranges and colours, and
// the layer's own colours.
Steps ScriptRun::colourSteps() {
    return {
        {"gradient", [this](const Values& v) { colour(v[0], "gradient", btnColorLayer_Click); }},
        {"breaks",
         [this](const Values& v) {
             colour(v[0], "breaks", cmdColorBreaks_Click);
             // Read after colour() has run the click, so the note belongs to these breaks.
             if (!f.breaksNote.empty()) notes.push_back("--breaks " + v[0] + ": " + f.breaksNote);
         }},
        {"classes",
         [this](const Values& v) {
             static const std::map<std::string, int> entry = {
                 {"equal", 0}, {"quantile", 1}, {"jenks", 2}, {"sd", 3}};
             f.cmbClasses.SetListIndex(entry.at(v[0]));
         }},
        {"colours",
         [this](const Values& v) {
             // A word outside the table makes at() throw, so the accepted words here and those the
             // command line lets through must agree.
             static const std::map<std::string, int> entry = {
                 {"default", 0}, {"rdylgn", 1}, {"viridis", 2}, {"grey", 3}};
             f.cmbColours.SetListIndex(entry.at(v[0]));
             cmbColours_Click(f);
         }},
        {"same-classes",
         [this](const Values&) {
             // As with a real click, the box already has its new value when the handler runs.
             f.chkSameClasses.value = 1;
             chkSameClasses_Click(f);
         }},
        {"grad-min", [this](const Values& v) { typed(f.txtGradMin, v[0]); }},
        {"grad-max", [this](const Values& v) { typed(f.txtGradMax, v[0]); }},
        {"break-min", [this](const Values& v) { typed(f.txtBreakMin, v[0]); }},
        {"break-max", [this](const Values& v) { typed(f.txtBreakMax, v[0]); }},
        {"min-color", [this](const Values& v) { withColor(v[0], [&] { cmdMinColor_Click(f); }); }},
        {"max-color", [this](const Values& v) { withColor(v[0], [&] { cmdMaxColor_Click(f); }); }},
        {"break-color",
         [this](const Values& v) { withColor(v[1], [&] { cmdBreakColor_Click(f, toInt(v[0])); }); }},
        {"fill-color", [this](const Values& v) { withColor(v[0], [&] { cmdFillColor_Click(f); }); }},
        {"line-color", [this](const Values& v) { withColor(v[0], [&] { cmdLineColor_Click(f); }); }},
        {"point-color", [this](const Values& v) { withColor(v[0], [&] { cmdPointColor_Click(f); }); }},
        {"label-color", [this](const Values& v) { withColor(v[0], [&] { cmdFontColor_Click(f); }); }},
        {"label", [this](const Values& v) { label(v[0], v[1]); }},
        {"clear-labels", [this](const Values&) { btnClearLabels_Click(f); }},
    };
}

// Navigation: the zoom buttons, the cursor mode and the mouse on the map.
Steps ScriptRun::navigationSteps() {
    return {
        {"zoom",
         [this](const Values& v) {
             // The last branch takes any value not named above it, so a new zoom word needs its
             // own branch or it will zoom to the layer.
             if (v[0] == "full") cmdZoomFull_Click(f);
             else if (v[0] == "prev") cmdZoomPrev_Click(f);
             else if (v[0] == "in") cmdZoomIn_Click(f);
             else if (v[0] == "out") cmdZoomOut_Click(f);
             else cmdZoomToLayer_Click(f);
         }},
        {"zoom-shape",
         [this](const Values& v) {
             // The shape asked for is the answer to the handler's input prompt, handed over and
             // cleared in the same way as the dialog answers.
             prompts.inputAnswers = {v[0]};
             cmdZoomToShape_Click(f);
             prompts.inputAnswers.clear();
         }},
        {"cursor",
         [this](const Values& v) {
             static const std::map<std::string, int> option = {
                 {"zoom-in", 9}, {"zoom-out", 8}, {"pan", 7}, {"select", 6}, {"none", 5}};
             optCursorMode_Click(f, option.at(v[0]));
         }},
        {"drag",
         [this](const Values& v) {
             const double x1 = toDouble(v[0]), y1 = toDouble(v[1]), x2 = toDouble(v[2]), y2 = toDouble(v[3]);
             // Plays a whole drag: press, a move to the midpoint, a move to the end, release. From
             // 10,10 to 30,50 the first move goes to 20,30.
             f.Map1.MouseDown(x1, y1);
             f.Map1.MouseMove((x1 + x2) / 2, (y1 + y2) / 2);
             f.Map1.MouseMove(x2, y2);
             f.Map1.MouseUp(x2, y2);
         }},
        {"click",
         [this](const Values& v) {
             // Press and release at the same point with no move between, which sets a click apart
             // from a drag.
             f.Map1.MouseDown(toDouble(v[0]), toDouble(v[1]));
             f.Map1.MouseUp(toDouble(v[0]), toDouble(v[1]));
         }},
        {"wheel",
         [this](const Values& v) { f.Map1.MouseWheel(toDouble(v[0]), toDouble(v[1]), toInt(v[2])); }},
    };
}

// Surfaces: grid layers, the contour frame's options, contour maps and
// comparisons.
Steps ScriptRun::surfaceSteps() {
    return {
        {"add-grid", [this](const Values& v) { openWith(v[0], map_viewer::cmdAddGrid_Click); }},
        {"interval", [this](const Values& v) { typed(f.txtContourInterval, v[0]); }},
        {"cell-size", [this](const Values& v) { typed(f.txtCellSize, v[0]); }},
        {"radius", [this](const Values& v) { typed(f.txtSearchRadius, v[0]); }},
        {"method",
         [this](const Values& v) {
             // The keys are in the spelling methodName returns, so "idw2" finds "IDW2"; looking up
             // the raw value would throw for a lower-case name.
             static const std::map<std::string, int> option = {{"IDW1", 0}, {"CFWAI", 1},  {"KRIGING", 2},
                                                               {"IDW2", 3}, {"CFWPAI", 4}, {"NN", 5}};
             Option3_Click(f, option.at(methodName(v[0])));
         }},
        {"fill", [this](const Values&) { f.chkFilledContours.value = 1; }},
        {"smooth",
         [this](const Values& v) {
             // The box is ticked, its handler run and the value typed last, so that the handler
             // cannot overwrite the given value.
             f.chkSmoothContours.value = 1;
             chkSmoothContours_Click(f);
             typed(f.txtSmooth, v[0]);
         }},
        {"contour", [this](const Values& v) { contour(v[0]); }},
        {"compare-columns", [this](const Values& v) { compareColumns = v; }},
        {"cv-threshold", [this](const Values& v) { f.compareCvThreshold = v[0]; }},
        {"block-size", [this](const Values& v) { f.compareBlockSize = v[0]; }},
        {"compare-range", [this](const Values& v) { f.compareColourRange = v[0]; }},
        {"yield-unit", [this](const Values& v) { f.compareYieldUnit = v[0]; }},
        {"convert-yield", [this](const Values& v) { convertYield = v[0]; }},
        {"test-weight", [this](const Values& v) { testWeight = leadingNumber(v[0]); }},
        {"compare", [this](const Values& v) { compare(v); }},
    };
}

}  // namespace

MapScriptNotes runMapScript(const MapScript& script, ViewerForm& f, form_kit::ScriptedDialogs& dialogs,
                            map_viewer::ScriptedPrompts& prompts) {
    // The size is set before the first step, so that zooming and mouse positions already work on a
    // map of the requested pixels.
    f.Map1.Resize(script.width, script.height);
    // Declared before the table and never copied, because the actions in the table point back to
    // this object.
    ScriptRun run{f, dialogs, prompts, {}, {}, {}, {}, {}, {}};
    Steps steps;
    // merge keeps the entry already in the table when a name occurs twice, so the earlier group
    // would win; option names should stay unique across the four groups.
    for (Steps part : {run.layerSteps(), run.colourSteps(), run.navigationSteps(), run.surfaceSteps()})
        steps.merge(part);
    for (const MapStep& step : script.steps) {
        // at() throws for a name without an action, so a new option that becomes a step also needs
        // an entry in one of the groups.
        steps.at(step.name)(step.values);
        if (run.usageError) break;
    }
    // Notes gathered before a usage error are returned along with it.
    return {run.notes, run.notFound, run.usageError};
}

}  // namespace tarvel::app
