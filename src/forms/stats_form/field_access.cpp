/*
 * Opens a field's shapefile and hands out its numeric columns, turning the problems it finds into
 * an ActionFailure whose message starts with the field's label. openFieldRecords serves the
 * records kept by the last cleaning and otherwise falls through to openFieldShapefile.
 * numericColumn then reads whole columns from what was opened, and the last three functions deal
 * with values too large for a float or not finite.
 */
#include "forms/stats_form/field_access.h"

#include <cmath>

#include "common/number_text.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::stats_form {

std::string openFieldShapefile(map::Shapefile& shapefile, const std::string& path, int field,
                               map::RecordChoice choice) {
    // Opened afresh at each run (and each choice of the file), as the file
    // may have changed; an unchanged file is served from memory.
    if (!shapefile.Open(path)) {
        // The component's text starts 'Cannot open "path": '; keep only the reason.
        std::string why = shapefile.ErrorMsg(shapefile.LastErrorCode());
        const std::string prefix = "Cannot open \"" + path + "\": ";
        // A text without the prefix is quoted whole. With it, 'Cannot open "a.shp": file not
        // found' becomes 'file not found', so the path is not named twice.
        if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
        throw ActionFailure(fieldLabel(field) + ": the shapefile \"" + path + "\" cannot be opened: " + why);
    }
    // A missing, damaged or short table gives no columns, or cells read
    // wrongly; say so rather than what follows from it.
    if (!shapefile.TableProblem().empty()) {
        throw ActionFailure(fieldLabel(field) + ": the shapefile \"" + path +
                            "\" cannot be opened: " + shapefile.TableProblem());
    }
    map::RecordsInUse use = map::recordsInUse(shapefile, choice);
    // From here the caller's object holds only the records in use, so a shape number may differ
    // from the record's place in the file; RecordInFile leads back to it.
    shapefile = std::move(use.records);
    return use.note;
}

map::RecordChoice recordChoiceOf(const StatsForm& f) {
    return f.chkAllRecords.checked() ? map::RecordChoice::Every : map::RecordChoice::KeptOfCleanedLog;
}

std::string openFieldRecords(const AnalysisState& s, map::Shapefile& shapefile, const std::string& path,
                             int field, map::RecordChoice choice) {
    const std::optional<map::Shapefile>& kept = s.keptRecords.at(static_cast<std::size_t>(field));
    // Kept records count only for the path they came from; once another file is chosen the paths
    // differ and the file is read. The caller gets a copy, so the kept set stays for the next
    // read, and choice is not consulted.
    if (kept && kept->Path() == path) {
        shapefile = *kept;
        return s.cleanedLogNotes.at(static_cast<std::size_t>(field));
    }
    return openFieldShapefile(shapefile, path, field, choice);
}

// Returns a reference into the shapefile's own column, so the shapefile must outlive it and stay
// unchanged while it is used.
const std::vector<double>& numericColumn(const map::Shapefile& shapefile, int column, int field) {
    if (column < 0 || column >= shapefile.NumFields()) {
        throw ActionFailure(fieldLabel(field) + ": the shapefile has no column " + std::to_string(column) +
                            ".");
    }
    const map::NumericColumn& col = shapefile.NumericCells(column);
    const long shape = col.firstNonNumeric;
    if (shape >= 0) {
        const std::string name =
            "column " + std::to_string(column) + " - " + shapefile.FieldByIndex(column)->name;
        const std::string where = " at shape " + std::to_string(shapefile.RecordInFile(shape));
        // Tested before the cell's text, as a deleted record needs its own advice whatever the
        // cell holds.
        if (shapefile.RecordIsDeleted(shape)) {
            throw ActionFailure(fieldLabel(field) + ": record " + std::to_string(shape) +
                                " of the attribute table is marked deleted; save the shapefile "
                                "without its deleted records and choose it again.");
        }
        const std::string text =
            col.firstNonNumericText.empty() ? shapefile.CellText(column, shape) : col.firstNonNumericText;
        if (text.find_first_not_of(' ') == std::string::npos)
            throw ActionFailure(fieldLabel(field) + ": " + name + " is empty" + where + ".");
        throw ActionFailure(fieldLabel(field) + ": " + name + " holds \"" + text + "\"" + where +
                            ", which is not a number.");
    }
    return col.values;
}

void failBeyondSingle(double v, int field, long shape, const char* what) {
    throw ActionFailure(fieldLabel(field) + ": the " + what + " of shape " + std::to_string(shape) + " (" +
                        plainText(v) + ") lies beyond the range the statistics can hold (about 3.4E+38).");
}

void requireSingleStatistic(double v, int field, const char* what) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(v <= kMax && v >= -kMax)) {
        throw ActionFailure(fieldLabel(field) + ": " + what + " (" + plainText(v) +
                            ") lies beyond the range the statistics can hold (about 3.4E+38).");
    }
}

// Looser than requireSingleStatistic: 1E+300 passes here and fails there.
void requireFinite(double v, int field, const char* what) {
    if (!std::isfinite(v)) throw ActionFailure(fieldLabel(field) + ": " + what + " is not a finite number.");
}

}  // namespace tarvel::stats_form
