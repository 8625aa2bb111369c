#pragma once
// One field cleaned on the form, as "Calculate Statistics" does it with
// "Clean Yield Data" ticked: the field's shapefile read with the columns of
// the "Cleaning" tab (the yield: the analysis state's sourceColumn), the
// filters run with the tab's settings, the "Cleaning" page written, and the
// kept records, with their delay-corrected yields in the yield column, left
// in the analysis state, where every later procedure of the run reads them.
#include <future>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {

// What cleaning a field computed, before the form shows it.
struct CleanedField {
    int yieldColumn = -1;  // the yield column it was cleaned with
    map::Shapefile file;
    std::string cleanedLogNote;  // what opening a cleaned log said of it
    cleaning::CleanInput input;
    cleaning::CleanResult result;
};

// Starts cleaning `field` on a thread of its own, with the form's choices as
// they stand now (its yield column: the list position of its yield list), so
// that it runs beside the other field's work. An invalid future when there
// is nothing to start (no yield column chosen, a setting the run will name,
// no thread to be had). A failure (a column or file that cannot be used) is
// kept in the future and named when the field's turn comes.
std::future<CleanedField> startCleaning(const stats_form::StatsForm& f, int field);

// field: 0 = Field 1, 1 = Field 2. Takes the result of `started` when it is
// valid and was started with the field's yield column, else cleans now.
// Throws form_kit::ActionFailure for a setting or column that cannot be
// used, a file that cannot be read, and when no record is kept ("Cleaning
// removed every record of Field N." with the filters' counts).
void CleanField(stats_form::StatsForm& f, int field, std::future<CleanedField>* started = nullptr);

}  // namespace tarvel::field_cleaning
