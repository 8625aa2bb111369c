/*
 * Runs one cleaning from the command's options to the files on disk and the lines on the terminal.
 * runClean checks the paths first, then opens the shapefile, has prepareCleaning settle columns
 * and settings, and multiplies the yields by the conversion factor before they reach the cleaning.
 * The same factor shapes the written yield column and the report header, so values, column width
 * and unit agree. The cleaned layer is written before the report, and the summary is printed only
 * after both.
 */
#include "app/clean_run.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <ostream>

#include <QString>

#include "app/source_options.h"
#include "app/clean_layer.h"
#include "app/clean_report.h"
#include "app/clean_shapefile.h"
#include "app/terminal_text.h"
#include "common/number_text.h"
#include "common/yield_units.h"
#include "map/vector_write.h"

namespace tarvel::app {
namespace {

// Compares as Unicode text through QString, so letters outside ASCII match across case too, which
// a byte-wise comparison would miss.
bool sameInAnyCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

// A null field becomes an empty name, which is the report header's sign for a role with no column.
std::string columnName(const map::Shapefile& file, int column) {
    const map::Field* f = file.FieldByIndex(column);
    return f != nullptr ? f->name : std::string();
}

// The yields' unit (--yield-unit over the one the column's source gives)
// and --convert-yield's factor; a failure when a conversion has no unit to
// go from or cannot convert it.
struct YieldUnitUsed {
    std::string unit, from;  // the unit shown, and the unit read when converted
    double factor = 1.0;
    std::vector<std::string> notes;
};

Outcome<YieldUnitUsed> yieldUnitUsed(const CleanCommand& command, const map::Shapefile& file, int column) {
    const std::string name = columnName(file, column);
    const KnownYieldUnit known = knownYieldUnit(command.yieldUnit, file.FieldUnit(column), name);
    // Both units start as the known one and the factor as 1, so without a conversion the caller
    // can still multiply every yield by the factor and change nothing.
    YieldUnitUsed used{known.unit, known.unit, 1.0, {}};
    if (!known.note.empty()) used.notes.push_back(known.note);
    if (!command.convertYield) return Outcome<YieldUnitUsed>::success(used);
    const Outcome<YieldConversion> c = yieldConversion(known.unit, *command.convertYield, command.testWeight,
                                                       command.yieldUnit.empty() ? name : std::string());
    if (!c) return Outcome<YieldUnitUsed>::failure(c.reason());
    used.unit = c->unit;
    used.factor = c->factor;
    // Only `unit` is overwritten by the conversion; `from` still holds the unit read, which this
    // note and the report header both need.
    used.notes.push_back(std::string(cleaning::kCleanedYieldColumn) + " and the report's yields are " + name +
                         " converted from " + used.from + " to " + used.unit + " (x " +
                         significantText(used.factor, 6) + ")");
    return Outcome<YieldUnitUsed>::success(used);
}

// TV_YIELD's width and decimals: the yield column's, with the digits a
// conversion moves across the point (kg/ha to t/ha: three more decimals).
map::Field cleanedYieldField(map::Field field, double factor) {
    // The negated test also catches NaN, so log10 below gets only factors above zero.
    if (factor == 1.0 || !(factor > 0)) return field;
    // Taking off 1e-9 keeps rounding noise in log10 from adding a digit. A factor of 0.001 gives
    // 3, not 4; 0.06 gives 1.22, rounded up to 2. Factors below 1 add that many decimals and widen
    // the field equally, so the whole-number part keeps its room; factors above 1 only widen it.
    const int shift = static_cast<int>(std::ceil(std::abs(std::log10(factor)) - 1e-9));
    if (factor < 1) field.precision += shift;
    field.width += shift;
    return field;
}

}  // namespace

// Each pass covers all columns before the next begins: an exact "yield" wins over an earlier
// "YIELD", and a column actually named "3" wins over the index 3.
int findColumn(const map::Shapefile& file, const std::string& nameOrIndex) {
    for (int c = 0; c < file.NumFields(); ++c)
        if (file.FieldByIndex(c)->name == nameOrIndex) return c;
    for (int c = 0; c < file.NumFields(); ++c)
        if (sameInAnyCase(file.FieldByIndex(c)->name, nameOrIndex)) return c;
    int index = -1;
    const char* end = nameOrIndex.data() + nameOrIndex.size();
    const auto r = std::from_chars(nameOrIndex.data(), end, index);
    // The whole text has to be a number within range, so "3abc", an empty text and an index equal
    // to the column count all end in -1.
    if (r.ec == std::errc() && r.ptr == end && index >= 0 && index < file.NumFields()) return index;
    return -1;
}

// A column error returns at once, before any settings are made, so the caller must look at `error`
// before using the rest.
PreparedCleaning prepareCleaning(const map::Shapefile& file, const CleaningOptions& options) {
    PreparedCleaning p;
    std::vector<std::string> names;
    for (int c = 0; c < file.NumFields(); ++c) names.push_back(file.FieldByIndex(c)->name);
    const cleaning::ColumnChoice proposed = cleaning::proposeColumns(names);
    for (int r = 0; r < cleaning::kRoleCount; ++r) {
        const auto role = static_cast<cleaning::Role>(r);
        const std::string roleText(cleaning::roleName(role));
        const auto& given = options.columns[static_cast<std::size_t>(r)];
        int& chosen = p.columns.column[static_cast<std::size_t>(r)];
        if (!given) {
            // The yield column is never guessed from its name; all results rest on it, so leaving
            // it out is an error.
            if (role == cleaning::Role::Yield) {
                p.error = "No yield column is given for " + file.Path() + ".";
                return p;
            }
            chosen = proposed[role];
            // A proposed column that already serves a given role is not used twice.
            for (int o = 0; o < cleaning::kRoleCount && chosen >= 0; ++o)
                if (o != r && options.columns[static_cast<std::size_t>(o)] &&
                    findColumn(file, *options.columns[static_cast<std::size_t>(o)]) == chosen)
                    chosen = -1;
            if (chosen >= 0)
                p.notes.push_back("The " + roleText + " column is \"" + columnName(file, chosen) +
                                  "\" (recognised by its name).");
            continue;
        }
        if (*given == "(none)") continue;
        // A column that was asked for but is not found stops the run; it does not fall back to the
        // proposal by name.
        chosen = findColumn(file, *given);
        if (chosen < 0) {
            p.error = "The " + roleText + " column \"" + *given + "\" is not in " + file.Path() + ".";
            return p;
        }
    }
    p.settings = cleaning::CleaningSettings::defaults();
    // All --off options are applied before the first --set. Later options are still tried after a
    // failure, but only the first failure's message is kept.
    for (const std::string& off : options.off)
        if (std::string why = cleaning::switchOff(p.settings, off); !why.empty() && p.error.empty())
            p.error = why;
    for (const std::string& set : options.sets)
        if (std::string why = cleaning::applySetting(p.settings, set); !why.empty() && p.error.empty())
            p.error = why;
    return p;
}

// Returns 2, not 1, when the yield unit or its conversion cannot be settled; the other failures
// return 1.
int runClean(const CleanCommand& command, std::ostream& out, std::ostream& err) {
    auto message = [&](const std::string& m) {
        err << "tarvel-clean: " << visibleText(m) << '\n';
        return 1;
    };
    // The path checks come before the input is opened and long before anything is written, so a
    // bad name costs no work and leaves existing files as they were.
    if (const std::string why = outputProblem(command.input, command.output); !why.empty())
        return message(why);
    if (const std::string why = map::outputOverwritesInput(command.input, command.output); !why.empty())
        return message(why);
    if (command.report) {
        // The report is written last, so sharing a name with a part of the input or of the new
        // output would replace that part.
        if (isFileOfShapefile(command.input, *command.report))
            return message("The report \"" + *command.report + "\" names a file of the input.");
        if (isFileOfShapefile(command.output, *command.report))
            return message("The report \"" + *command.report + "\" names a file of the output.");
    }
    const auto sourceNotes = prepareSources(command.sources, "tarvel-clean", err);
    map::Shapefile file;
    if (!file.Open(command.input)) return message(file.ErrorMsg(file.LastErrorCode()));
    if (!file.TableProblem().empty()) return message(file.TableProblem());
    if (!file.IsPointLayer()) return message("\"" + command.input + "\" does not hold points.");

    const PreparedCleaning prepared = prepareCleaning(file, command.cleaning);
    if (!prepared.error.empty()) return message(prepared.error);
    for (const std::string& note : prepared.notes) err << "tarvel-clean: " << visibleText(note) << '\n';
    auto input = cleaning::inputFromShapefile(file, prepared.columns);
    if (!input.ok()) return message(input.reason());
    const int yieldColumn = prepared.columns[cleaning::Role::Yield];
    const Outcome<YieldUnitUsed> unit = yieldUnitUsed(command, file, yieldColumn);
    if (!unit) {
        err << "tarvel-clean: " << visibleText(unit.reason()) << ". See tarvel-clean --help.\n";
        return 2;
    }
    for (const std::string& note : unit->notes) err << "tarvel-clean: " << visibleText(note) << '\n';
    // Has to happen before clean(), which then works only on converted yields, matching the unit
    // put in the header below.
    for (double& y : input->yield) y *= unit->factor;

    const cleaning::CleanResult result = cleaning::clean(*input, prepared.settings);
    CleanReportHeader header;
    header.input = command.input;
    header.output = command.output;
    header.yieldUnit = unit->unit;
    if (command.convertYield) header.convertedFrom = {unit->from, unit->factor};
    for (int r = 0; r < cleaning::kRoleCount; ++r)
        header.columns[static_cast<std::size_t>(r)] =
            columnName(file, prepared.columns.column[static_cast<std::size_t>(r)]);
    try {
        const map::Field yieldField = cleanedYieldField(*file.FieldByIndex(yieldColumn), unit->factor);
        // A failed layer write throws past the report, so no report is left describing a layer
        // that was not written. If only the report fails, the new layer stays in place and the
        // status is 1.
        if (cleanedLayerIsRewritten(command.input, command.output))
            writeCleanedLayer(file, command.output, yieldField, result, command.keptOnly);
        else writeCleanedShapefile(command.input, command.output, yieldField, result, command.keptOnly);
        if (command.report) writeTextFile(*command.report, cleanReportJson(header, result));
    } catch (const std::exception& e) {
        return message(e.what());
    }
    const std::string summary = cleanSummary(result);
    // Each line passes through visibleText alone, with the line break added outside it. For a last
    // line without a break, `end` is npos and substr stops at the end of the text.
    for (std::size_t start = 0; start < summary.size();) {
        const std::size_t end = summary.find('\n', start);
        out << visibleText(summary.substr(start, end - start)) << '\n';
        start = end == std::string::npos ? summary.size() : end + 1;
    }
    for (const std::string& note : result.notes) out << "note: " << visibleText(note) << '\n';
    // By now the files are written and the summary is printed; only the exit status and the
    // message tell that nothing was kept.
    if (result.everyRecordRemoved()) return message(cleaning::everyRecordRemovedMessage(command.input));
    return 0;
}

}  // namespace tarvel::app
