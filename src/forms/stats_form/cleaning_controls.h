#pragma once
// The controls of the options tab "Cleaning": their start state (every
// filter ticked with its main setting at its default, each column list
// holding "(none)" only) and the column lists of a field filled from its
// shapefile, each pre-set to the column whose name it recognises.
#include "map/shapefile.h"

namespace tarvel::stats_form {

class StatsForm;

inline constexpr const char* kNoColumn = "(none)";

void startCleaningControls(StatsForm& f);

// Refills field's column lists (cmbCleanColumn / cmbCleanColumn2): "(none)",
// then "i - NAME" for every column, as the other column lists hold them.
void fillCleaningColumns(StatsForm& f, int field, const map::Shapefile& shapefile);

}  // namespace tarvel::stats_form
