#include "forms/field_cleaning/clean_field.h"

#include <system_error>

#include "engine/cleaning/clean.h"
#include "forms/field_cleaning/cleaning_page.h"
#include "forms/field_cleaning/form_settings.h"
#include "forms/form_kit/action_failure.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_cleaning {

using form_kit::ActionFailure;

namespace {

// The choices of one field's cleaning, read from the form.
struct CleaningJob {
    int field = 0;
    int yieldColumn = -1;
    std::string path;
    map::RecordChoice records = map::RecordChoice::KeptOfCleanedLog;
    std::array<form_kit::ComboBox, stats_form::kCleanColumnCount> lists;
    cleaning::CleaningSettings settings;
};

CleaningJob jobOf(const stats_form::StatsForm& f, int field, int yieldColumn) {
    return {field,
            yieldColumn,
            (field == 0 ? f.cmbSF : f.cmbSF2).text,
            stats_form::recordChoiceOf(f),
            f.cmbCleanColumnOf(field),
            settingsOfForm(f)};
}

// The work itself: reads nothing of the form, writes nothing to it.
CleanedField runJob(const CleaningJob& job) {
    CleanedField done;
    done.yieldColumn = job.yieldColumn;
    done.cleanedLogNote = stats_form::openFieldShapefile(done.file, job.path, job.field, job.records);
    if (job.yieldColumn < 0 || job.yieldColumn >= done.file.NumFields()) {
        throw ActionFailure(stats_form::fieldLabel(job.field) + ": the shapefile has no column " +
                            std::to_string(job.yieldColumn) + ".");
    }
    const cleaning::ColumnChoice columns = columnsOfForm(job.lists, job.field, done.file, job.yieldColumn);
    auto input = cleaning::inputFromShapefile(done.file, columns);
    if (!input) throw ActionFailure(stats_form::fieldLabel(job.field) + ": " + input.reason());
    done.input = std::move(*input);
    done.result = cleaning::clean(done.input, job.settings);
    return done;
}

}  // namespace

std::future<CleanedField> startCleaning(const stats_form::StatsForm& f, int field) {
    const int yieldColumn = (field == 0 ? f.cmbSource : f.cmbSource2).listIndex;
    if (yieldColumn < 0) return {};
    try {
        return std::async(std::launch::async, runJob, jobOf(f, field, yieldColumn));
    } catch (const ActionFailure&) {  // a setting the run names in its turn
        return {};
    } catch (const std::system_error&) {  // no thread: cleaned in its turn
        return {};
    }
}

void CleanField(stats_form::StatsForm& f, int field, std::future<CleanedField>* started) {
    stats_form::AnalysisState& s = f.state;
    const auto slot = static_cast<std::size_t>(field);
    s.keptRecords[slot].reset();
    const CleaningJob job = jobOf(f, field, s.sourceColumn);
    CleanedField done;
    if (started && started->valid()) {
        done = started->get();
        if (done.yieldColumn != s.sourceColumn) done = runJob(job);
    } else {
        done = runJob(job);
    }
    s.cleanedLogNotes[slot] = done.cleanedLogNote;
    const cleaning::CleanResult& result = done.result;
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
