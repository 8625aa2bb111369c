#pragma once
// What the "Cleaning" tab asks for, read from the form: the settings of the
// filters (each filter's tick and main setting, then the other settings)
// and, per field, the column chosen for each role. A setting or a column
// that cannot be used ends the run with a message naming it.
#include "engine/cleaning/column_roles.h"
#include "engine/cleaning/filter_settings.h"
#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {

// Each ticked filter's main setting, then the other settings in order (a
// later one wins). Throws form_kit::ActionFailure naming a setting that is
// not accepted.
cleaning::CleaningSettings settingsOfForm(const stats_form::StatsForm& f);

// The columns of a field's lists (cmbCleanColumn / cmbCleanColumn2) in `shapefile` (the yield: yieldColumn). A
// list shows "(none)" or an entry "i - NAME", or a name typed by hand
// (found in any letter case). Throws form_kit::ActionFailure naming a
// column that the shapefile does not hold.
cleaning::ColumnChoice columnsOfForm(
    const std::array<form_kit::ComboBox, stats_form::kCleanColumnCount>& lists, int field,
    const map::Shapefile& shapefile, int yieldColumn);

}  // namespace tarvel::field_cleaning
