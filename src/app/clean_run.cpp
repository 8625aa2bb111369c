#include "app/clean_run.h"

#include <charconv>
#include <exception>
#include <ostream>

#include <QString>

#include "app/source_options.h"
#include "app/clean_layer.h"
#include "app/clean_report.h"
#include "app/clean_shapefile.h"
#include "app/terminal_text.h"
#include "map/vector_write.h"

namespace tarvel::app {
namespace {

bool sameInAnyCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

std::string columnName(const map::Shapefile& file, int column) {
    const map::Field* f = file.FieldByIndex(column);
    return f != nullptr ? f->name : std::string();
}

}  // namespace

int findColumn(const map::Shapefile& file, const std::string& nameOrIndex) {
    for (int c = 0; c < file.NumFields(); ++c)
        if (file.FieldByIndex(c)->name == nameOrIndex) return c;
    for (int c = 0; c < file.NumFields(); ++c)
        if (sameInAnyCase(file.FieldByIndex(c)->name, nameOrIndex)) return c;
    int index = -1;
    const char* end = nameOrIndex.data() + nameOrIndex.size();
    const auto r = std::from_chars(nameOrIndex.data(), end, index);
    if (r.ec == std::errc() && r.ptr == end && index >= 0 && index < file.NumFields()) return index;
    return -1;
}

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
        chosen = findColumn(file, *given);
        if (chosen < 0) {
            p.error = "The " + roleText + " column \"" + *given + "\" is not in " + file.Path() + ".";
            return p;
        }
    }
    p.settings = cleaning::CleaningSettings::defaults();
    for (const std::string& off : options.off)
        if (std::string why = cleaning::switchOff(p.settings, off); !why.empty() && p.error.empty())
            p.error = why;
    for (const std::string& set : options.sets)
        if (std::string why = cleaning::applySetting(p.settings, set); !why.empty() && p.error.empty())
            p.error = why;
    return p;
}

int runClean(const CleanCommand& command, std::ostream& out, std::ostream& err) {
    auto message = [&](const std::string& m) {
        err << "tarvel-clean: " << visibleText(m) << '\n';
        return 1;
    };
    if (const std::string why = outputProblem(command.input, command.output); !why.empty())
        return message(why);
    if (const std::string why = map::outputOverwritesInput(command.input, command.output); !why.empty())
        return message(why);
    if (command.report) {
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
    const auto input = cleaning::inputFromShapefile(file, prepared.columns);
    if (!input.ok()) return message(input.reason());

    const cleaning::CleanResult result = cleaning::clean(*input, prepared.settings);
    CleanReportHeader header{command.input, command.output, {}, command.yieldUnit};
    for (int r = 0; r < cleaning::kRoleCount; ++r)
        header.columns[static_cast<std::size_t>(r)] =
            columnName(file, prepared.columns.column[static_cast<std::size_t>(r)]);
    try {
        const map::Field& yieldField = *file.FieldByIndex(prepared.columns[cleaning::Role::Yield]);
        if (cleanedLayerIsRewritten(command.input, command.output))
            writeCleanedLayer(file, command.output, yieldField, result, command.keptOnly);
        else writeCleanedShapefile(command.input, command.output, yieldField, result, command.keptOnly);
        if (command.report) writeTextFile(*command.report, cleanReportJson(header, result));
    } catch (const std::exception& e) {
        return message(e.what());
    }
    const std::string summary = cleanSummary(result);
    for (std::size_t start = 0; start < summary.size();) {
        const std::size_t end = summary.find('\n', start);
        out << visibleText(summary.substr(start, end - start)) << '\n';
        start = end == std::string::npos ? summary.size() : end + 1;
    }
    for (const std::string& note : result.notes) out << "note: " << visibleText(note) << '\n';
    if (result.everyRecordRemoved()) return message(cleaning::everyRecordRemovedMessage(command.input));
    return 0;
}

}  // namespace tarvel::app
