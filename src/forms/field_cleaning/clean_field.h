#pragma once
// One field cleaned on the form, as "Calculate Statistics" does it with
// "Clean Yield Data" ticked: the field's shapefile read with the columns of
// the "Cleaning" tab (the yield: the analysis state's sourceColumn), the
// filters run with the tab's settings, the "Cleaning" page written, and the
// kept records, with their delay-corrected yields in the yield column, left
// in the analysis state, where every later procedure of the run reads them.
#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {

// field: 0 = Field 1, 1 = Field 2. The fields are cleaned one after the
// other, each with every thread the filters use, so that a run holds one
// field's input and working memory at a time: what is left of a field once
// its cleaning is done is its kept records and its page.
// Throws form_kit::ActionFailure for a setting or column that cannot be
// used, a file that cannot be read, and when no record is kept ("Cleaning
// removed every record of Field N." with the filters' counts).
void CleanField(stats_form::StatsForm& f, int field);

}  // namespace tarvel::field_cleaning
