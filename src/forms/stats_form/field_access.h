#pragma once
// Reading a field's shapefile for the procedures: open it into the window's
// shapefile object and take whole numeric columns, failing with a message
// that names the field when the file or a column cannot be used.
#include <limits>
#include <string>

#include "forms/form_kit/action_failure.h"
#include "map/cleaned_log.h"
#include "map/shapefile.h"
#include "forms/stats_form/analysis_state.h"

namespace tarvel::stats_form {

using form_kit::ActionFailure;
class StatsForm;

// "Field 1" / "Field 2" for field index 0 / 1.
inline std::string fieldLabel(int field) { return "Field " + std::to_string(field + 1); }

// Opens `path` into `shapefile`; throws ActionFailure naming `field` (0/1).
// A cleaned log gives its kept records unless `choice` asks for every
// record (map/cleaned_log.h); the text returned says so ("a_clean.shp is a
// cleaned log: ..."), empty for any other file.
std::string openFieldShapefile(map::Shapefile& shapefile, const std::string& path, int field,
                               map::RecordChoice choice = map::RecordChoice::KeptOfCleanedLog);

// The records the window reads of a cleaned log: its kept ones, or every
// one while "Use every record of a cleaned log" is ticked.
map::RecordChoice recordChoiceOf(const StatsForm& f);

// Opens the field's records as the run reads them: those the last run's
// cleaning kept, when it cleaned the field at `path`, else the file itself
// (as openFieldShapefile). The run opens each field this way once and hands
// the records to its stages, and the recalculations read a field this way,
// so a record the cleaning removed enters no statistic, chart or map.
// Gives what openFieldShapefile says of a cleaned log (the note the
// cleaning kept, when the window's cleaning kept the records).
std::string openFieldRecords(const AnalysisState& s, map::Shapefile& shapefile, const std::string& path,
                             int field, map::RecordChoice choice = map::RecordChoice::KeptOfCleanedLog);

// The column's cells as numbers; throws ActionFailure when the column does not
// exist or one of its cells holds no number.
const std::vector<double>& numericColumn(const map::Shapefile& shapefile, int column, int field);

// Throws ActionFailure when a scaled value of shape lies beyond what a single
// can hold (or is not finite): `what` names it ("yield", "regressor value").
[[noreturn]] void failBeyondSingle(double v, int field, long shape, const char* what);
inline void requireSingleRange(double v, int field, long shape, const char* what) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (!(v <= kMax && v >= -kMax)) failBeyondSingle(v, field, shape, what);
}

// Throws ActionFailure when a statistic of the field (`what`: "the standard
// deviation of the retained yields") lies beyond what a single can hold; the
// message quotes the value.
void requireSingleStatistic(double v, int field, const char* what);

// Throws ActionFailure when v is not finite (a scale factor too large, say).
void requireFinite(double v, int field, const char* what);

}  // namespace tarvel::stats_form
