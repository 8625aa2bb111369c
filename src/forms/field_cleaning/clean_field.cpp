#include "forms/field_cleaning/clean_field.h"

#include "engine/cleaning/clean.h"
#include "forms/field_cleaning/cleaning_page.h"
#include "forms/field_cleaning/form_settings.h"
#include "forms/form_kit/action_failure.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_cleaning {

using form_kit::ActionFailure;

FieldReadingRequest readingRequestOf(const stats_form::StatsForm& f, int field, int yieldColumn) {
    return {field, (field == 0 ? f.cmbSF : f.cmbSF2).text, stats_form::recordChoiceOf(f),
            f.cmbCleanColumnOf(field), yieldColumn};
}

FieldReading readFieldForCleaning(const FieldReadingRequest& request) {
    const int field = request.field;
    FieldReading done;
    done.cleanedLogNote = stats_form::openFieldShapefile(done.file, request.path, field, request.records);
    if (request.yieldColumn < 0 || request.yieldColumn >= done.file.NumFields()) {
        throw ActionFailure(stats_form::fieldLabel(field) + ": the shapefile has no column " +
                            std::to_string(request.yieldColumn) + ".");
    }
    const cleaning::ColumnChoice columns =
        columnsOfForm(request.columnLists, field, done.file, request.yieldColumn);
    // The columns only the cleaning reads are read into memory of its own,
    // freed once the input is built, rather than kept with the file's open
    // (and the kept records made from it) for the rest of the run.
    auto input = cleaning::inputFromShapefile(done.file.Unshared(), columns);
    if (!input) throw ActionFailure(stats_form::fieldLabel(field) + ": " + input.reason());
    done.input = std::move(input.value());  // moved, not copied (operator* gives a const reference)
    return done;
}

void CleanField(stats_form::StatsForm& f, int field) {
    const FieldReadingRequest request = readingRequestOf(f, field, f.state.sourceColumn);
    CleanField(f, field, [&request] { return readFieldForCleaning(request); });
}

void CleanField(stats_form::StatsForm& f, int field, const std::function<FieldReading()>& reading) {
    stats_form::AnalysisState& s = f.state;
    const auto slot = static_cast<std::size_t>(field);
    s.keptRecords[slot].reset();
    const cleaning::CleaningSettings settings = settingsOfForm(f);
    FieldReading done = reading();
    const cleaning::CleanResult result = cleaning::clean(done.input, settings);
    s.cleanedLogNotes[slot] = done.cleanedLogNote;
    writeCleaningPage(f, field, done.input, result);
    if (result.kept <= 0) {
        throw ActionFailure(cleaning::everyRecordRemovedMessage(field + 1) +
                            " Records removed by filter: " + filterCounts(result) + ".");
    }

    // The kept records, each with its corrected yield in the yield column.
    std::vector<long> kept;
    std::vector<double> yields;
    kept.reserve(static_cast<std::size_t>(result.kept));
    yields.reserve(static_cast<std::size_t>(result.kept));
    for (std::size_t i = 0; i < result.keep.size(); ++i) {
        if (!result.keep[i]) continue;
        kept.push_back(static_cast<long>(i));
        yields.push_back(result.correctedYield[i]);
    }
    auto copy = done.file.WithRecordsKept(std::move(kept), s.sourceColumn, std::move(yields));
    if (!copy)
        throw ActionFailure(stats_form::fieldLabel(field) + ": the cleaning's result does not fit the file.");
    s.keptRecords[slot] = std::move(*copy);
}

}  // namespace tarvel::field_cleaning
