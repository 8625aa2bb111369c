#pragma once
// Each field's "Unit" box beside its yield column: the unit the yields are
// in, filled from the column's source when it gives one (a task data set),
// typed or chosen by the user otherwise (kg/ha, t/ha, bu/ac, lb/ac, or any
// text; empty: not known). The comparison's unit, shown in its report, is
// the one the fields' boxes agree on.
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::stats_form {

// The box's list: empty (not known) and the four units converted.
const std::vector<std::string>& yieldUnitChoices();

// The unit the field's chosen yield column's source gives, as shown; empty
// when it gives none or no column is chosen.
std::string sourceYieldUnit(const StatsForm& f, int field);

// A yield column was chosen (a file opened, a column picked): the box takes
// the unit its source gives, unless the user has set the box.
void fillYieldUnit(StatsForm& f, int field);

// The user typed or chose a unit in cmbYieldUnit / cmbYieldUnit2: it stays
// over the one a source gives until the field's file is chosen again.
void cmbYieldUnit_Change(StatsForm& f, int field);

// Sets the box as a command line does (--yield-unit, --convert-yield): the
// text stays over the source's.
void setYieldUnit(StatsForm& f, int field, const std::string& unit);

// The unit of the comparison: the fields' units where both boxes name the
// same one, or one names a unit and the other is empty; empty when neither
// does or they differ.
std::string comparisonYieldUnit(const StatsForm& f);

}  // namespace tarvel::stats_form
