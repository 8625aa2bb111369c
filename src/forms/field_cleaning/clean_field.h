#pragma once
// One field cleaned on the form, as "Calculate Statistics" does it with
// "Clean Yield Data" ticked: the field's shapefile read with the columns of
// the "Cleaning" tab (the yield: the analysis state's sourceColumn), the
// filters run with the tab's settings, the "Cleaning" page written, and the
// kept records, with their delay-corrected yields in the yield column, left
// in the analysis state, where every later procedure of the run reads them.
#include <array>
#include <functional>
#include <string>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "map/cleaned_log.h"
#include "map/shapefile.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {

// What reading a field for its cleaning needs of the form, copied from it,
// so that the reading can run on a thread of its own beside the rest of the
// run (it reads nothing of the form itself).
struct FieldReadingRequest {
    int field = 0;
    std::string path;
    map::RecordChoice records = map::RecordChoice::KeptOfCleanedLog;
    std::array<form_kit::ComboBox, stats_form::kCleanColumnCount> columnLists;
    int yieldColumn = -1;
};

// A field's file opened and the cleaning's input read from it.
struct FieldReading {
    map::Shapefile file;
    std::string cleanedLogNote;  // what opening a cleaned log said of it
    cleaning::CleanInput input;
};

// The request for field's reading as the form stands, the yield from yieldColumn.
FieldReadingRequest readingRequestOf(const stats_form::StatsForm& f, int field, int yieldColumn);

// Opens the field's file and reads the cleaning's input from it. Throws
// form_kit::ActionFailure for a file that cannot be read and a column that
// cannot be used.
FieldReading readFieldForCleaning(const FieldReadingRequest& request);

// field: 0 = Field 1, 1 = Field 2. The fields are cleaned one after the
// other, each with every thread the filters use, so that a run holds one
// field's working memory at a time: what is left of a field once its
// cleaning is done is its kept records and its page.
// Throws form_kit::ActionFailure for a setting or column that cannot be
// used, a file that cannot be read, and when no record is kept ("Cleaning
// removed every record of Field N." with the filters' counts).
void CleanField(stats_form::StatsForm& f, int field);

// As above, with the field's reading done beforehand (readFieldForCleaning
// of the request readingRequestOf gives for the field and the analysis
// state's sourceColumn): the settings are read from the form first, so that
// a setting that cannot be used is named before anything of the reading.
void CleanField(stats_form::StatsForm& f, int field, const std::function<FieldReading()>& reading);

}  // namespace tarvel::field_cleaning
