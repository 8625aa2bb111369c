#pragma once
// The statistics window's own events: choosing a field's shapefile, editing a
// yield column, the two option switches and the colour buttons. The analysis
// events live with the analysis.
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::stats_form {

using form_kit::kDialogCancelled;

// Click of picSF (field 0) or picSF2 (field 1).
void picSF_Click(StatsForm& f, int field);
// Chooses `path` for the field as the click does once the dialog has
// answered; false when a step fails, after a message that names the file
// and what is wrong with it ("Field 1: the shapefile ... cannot be opened:
// ..."), which `why` also receives.
bool chooseShapefile(StatsForm& f, int field, const std::string& path, std::string* why = nullptr);

// The text of cmbSource / cmbSource2 was edited by the user.
void cmbSource_Change(StatsForm& f, int field);
// A yield column was chosen from cmbSource's list: the "Unit" box takes the
// unit its source gives (forms/stats_form/yield_unit.h).
void cmbSource_Click(StatsForm& f, int field);

void chkPlotGraphs_Click(StatsForm& f);
void chkLimits_Click(StatsForm& f);

void cmdMinColor_Click(StatsForm& f);
void cmdMaxColor_Click(StatsForm& f);
void cmdResetColors_Click(StatsForm& f);

// Thresholds back to "0" / "99999", and the "<<->>" pair hidden.
void resetThresholds(StatsForm& f);

}  // namespace tarvel::stats_form
