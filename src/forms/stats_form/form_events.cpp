#include "forms/stats_form/form_events.h"

#include "forms/stats_form/cleaning_controls.h"
#include "forms/stats_form/field_access.h"
#include "forms/stats_form/yield_unit.h"

namespace tarvel::stats_form {

void resetThresholds(StatsForm& f) {
    f.txtLthresh.text = "0";
    f.txtUThresh.text = kOpenUpperBoundText;
    f.cmdResetThresholds.visible = false;
    f.txtGProb[4].visible = false;
}

bool chooseShapefile(StatsForm& f, int field, const std::string& path, std::string* why) {
    f.fraFile(field).caption = path;

    ComboBox& sf = f.cmbSFOf(field);
    int slot = 0;
    while (slot < static_cast<int>(sf.items.size()) && !sf.items[slot].empty()) ++slot;
    if (slot == static_cast<int>(sf.items.size())) sf.items.push_back(path);
    else sf.items[slot] = path;
    sf.SetListIndex(slot);
    sf.toolTip = path;

    // The file is checked as the analysis will open it, and a failure says
    // what is wrong with which file: "Dialog was cancelled" is for a cancel.
    map::Shapefile shapefile;
    std::string cleanedLogNote;
    try {
        cleanedLogNote = openFieldShapefile(shapefile, path, field, recordChoiceOf(f));
    } catch (const ActionFailure& e) {
        if (why) *why = e.what();
        f.dialogs.message(e.what());
        return false;
    }

    map::MapModel& fmap = f.Fmap[field];
    fmap.RemoveAllLayers();
    if (f.drawPointPictures) fmap.AddLayer(shapefile, true);

    for (ComboBox* box : {&f.cmbSourceOf(field), &f.cmbRegressOf(field), &f.cmbRangeOf(field)}) {
        box->Clear();
        for (int i = 0; i < shapefile.NumFields(); ++i)
            box->AddItem(std::to_string(i) + " - " + shapefile.FieldByIndex(i)->name);
    }
    // A cleaned log offers its corrected yield first, and says so in the
    // file list's tip.
    if (const int tvYield = map::columnIndexNamed(shapefile, map::kCleanedYieldColumn);
        !cleanedLogNote.empty() && tvYield >= 0)
        f.cmbSourceOf(field).SetListIndex(tvYield);
    if (!cleanedLogNote.empty()) sf.toolTip = path + "\n" + cleanedLogNote;
    f.state.cleanedLogNotes[static_cast<std::size_t>(field)] = cleanedLogNote;
    auto& units = f.state.columnUnits[static_cast<std::size_t>(field)];
    units.clear();
    for (int i = 0; i < shapefile.NumFields(); ++i) units.push_back(shapefile.FieldUnit(i));
    f.state.yieldUnitSet[static_cast<std::size_t>(field)] = false;
    fillYieldUnit(f, field);
    fillCleaningColumns(f, field, shapefile);
    // What an earlier run's cleaning kept belongs to the file chosen then.
    f.state.keptRecords[static_cast<std::size_t>(field)].reset();
    resetThresholds(f);
    return true;
}

void picSF_Click(StatsForm& f, int field) {
    const auto path = f.dialogs.openFile(map::Shapefile::Filter());
    if (!path) {
        f.dialogs.message(kDialogCancelled);
        return;
    }
    chooseShapefile(f, field, *path);
}

void cmbSource_Change(StatsForm& f, int field) {
    resetThresholds(f);
    fillYieldUnit(f, field);
}

void cmbSource_Click(StatsForm& f, int field) { fillYieldUnit(f, field); }

void chkPlotGraphs_Click(StatsForm& f) {
    const bool e = f.chkPlotGraphs.checked();
    f.chkRLS.enabled = e;
    f.lblIter.enabled = f.txtIter.enabled = e;
    f.lblRegress.enabled = f.lblScaleX.enabled = f.cmbRegress.enabled = f.txtScaleX.enabled = e;
    f.lblRegress2.enabled = f.lblScaleX2.enabled = f.cmbRegress2.enabled = f.txtScaleX2.enabled = e;
}

void chkLimits_Click(StatsForm& f) {
    const bool shown = f.chkLimits.checked();
    f.txtLowerLimit.visible = f.txtUpperLimit.visible = shown;
    f.lblLowerLimit.visible = f.lblUpperLimit.visible = shown;
}

namespace {
void chooseColor(StatsForm& f, CommandButton& button) {
    if (auto c = f.dialogs.chooseColor(button.backColor)) button.backColor = *c;
}
}  // namespace

void cmdMinColor_Click(StatsForm& f) { chooseColor(f, f.cmdMinColor); }
void cmdMaxColor_Click(StatsForm& f) { chooseColor(f, f.cmdMaxColor); }

void cmdResetColors_Click(StatsForm& f) {
    f.cmdMinColor.backColor = kStartMinColor;
    f.cmdMaxColor.backColor = kStartMaxColor;
}

}  // namespace tarvel::stats_form
