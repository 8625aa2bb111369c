/*
 * Cleans one field's yield records and leaves the surviving ones in the state's keptRecords. The
 * form supplies the path, settings and columns, the shapefile supplies the input, and the
 * cleaning's verdicts become a reduced copy of the file. The caller must have set the state's
 * sourceColumn to this field's yield column beforehand.
 */
#include "field_cleaning/clean_field.h"

#include <cmath>

#include "cleaning/clean.h"
#include "field_cleaning/cleaning_page.h"
#include "field_cleaning/form_settings.h"
#include "form_kit/action_failure.h"
#include "stats_form/field_access.h"

namespace tarvel::field_cleaning {

using form_kit::ActionFailure;

void CleanField(stats_form::StatsForm& f, int field) {
    stats_form::AnalysisState& s = f.state;
    const auto slot = static_cast<std::size_t>(field);
    // Emptied before anything can throw, so a failed cleaning does not leave an earlier run's
    // records in the slot.
    s.keptRecords[slot].reset();
    const std::string path = f.cmbSFOf(field).text;
    const cleaning::CleaningSettings settings = settingsOfForm(f);

    map::Shapefile file;
    stats_form::openFieldShapefile(file, path, field);
    if (s.sourceColumn < 0 || s.sourceColumn >= file.NumFields()) {
        throw ActionFailure(stats_form::fieldLabel(field) + ": the shapefile has no column " +
                            std::to_string(s.sourceColumn) + ".");
    }
    const cleaning::ColumnChoice columns = columnsOfForm(f, field, file, s.sourceColumn);
    const auto input = cleaning::inputFromShapefile(file, columns);
    if (!input) throw ActionFailure(stats_form::fieldLabel(field) + ": " + input.reason());

    const cleaning::CleanResult result = cleaning::clean(*input, settings);
    // Written before the check below, so the page shows this run's outcome even when no record
    // survives.
    writeCleaningPage(f, field, *input, result);
    if (result.kept <= 0) {
        throw ActionFailure(cleaning::everyRecordRemovedMessage(field + 1) +
                            " Records removed by filter: " + filterCounts(result) + ".");
    }

    // The kept records, each with its corrected yield in the yield column.
    std::vector<long> kept;
    std::vector<double> yields;
    kept.reserve(static_cast<std::size_t>(result.kept));
    yields.reserve(static_cast<std::size_t>(result.kept));
    // A position in keep serves as the record number. The two lists grow together, so yields[n]
    // belongs to record kept[n]: keep = {1, 0, 1} gives kept = {0, 2}.
    for (std::size_t i = 0; i < result.keep.size(); ++i) {
        if (!result.keep[i]) continue;
        kept.push_back(static_cast<long>(i));
        yields.push_back(result.correctedYield[i]);
    }
    auto copy = file.WithRecordsKept(std::move(kept), s.sourceColumn, std::move(yields));
    if (!copy) throw ActionFailure(stats_form::fieldLabel(field) + ": the cleaning's result does not fit the file.");
    s.keptRecords[slot] = std::move(*copy);
}

}  // namespace tarvel::field_cleaning
