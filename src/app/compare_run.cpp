#include "app/compare_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/analysis/analysis_events.h"
#include "app/column_lookup.h"
#include "common/number_text.h"
#include "engine/cleaning/column_roles.h"
#include "common/yield_units.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/yield_unit.h"

namespace tarvel::app {

namespace {
// The scale factor box's text times a conversion factor, to ten digits,
// with "." as the point whatever the locale.
std::string factorText(double factor, const std::string& scale) {
    return significantText(factor * leadingNumber(scale), 10);
}

// Splits an entry "i - NAME"; false for any other entry.
bool splitEntry(const std::string& entry, std::string& index, std::string& name) {
    const auto dash = entry.find(" - ");
    if (dash == std::string::npos || dash == 0) return false;
    index = entry.substr(0, dash);
    if (!std::all_of(index.begin(), index.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    name = entry.substr(dash + 3);
    return true;
}

// The column names of a list's entries "i - NAME", by list position; a
// position that holds no such entry gets no name (and matches nothing).
std::vector<std::string> entryNames(const form_kit::ComboBox& box) {
    std::vector<std::string> names;
    std::string index, name;
    for (const std::string& item : box.items) {
        if (!splitEntry(item, index, name) || index != std::to_string(names.size())) return names;
        names.push_back(name);
    }
    return names;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Chooses col in box; a column the file does not have leaves the list
// unchosen (so that the run ends with the window's message) and is noted
// with the file's columns and the nearest name.
void choose(form_kit::ComboBox& box, const std::string& col, const std::string& what, int field,
            const std::string& path, CompareOutcome& out) {
    const std::string label = "Field " + std::to_string(field + 1) + ": ";
    const std::vector<std::string> names = entryNames(box);
    const int i = columnIndex(names, col);
    if (i < 0) {
        const std::string why = noColumnMessage(names, col, fileNameOf(path));
        out.notes.push_back(label + why);
        if (!out.columnMessage) out.columnMessage = why;
        return;
    }
    box.SetListIndex(i);
    const std::vector<int> named = columnsNamed(names, col);
    if (named.size() > 1) {
        std::string all;
        for (std::size_t k = 0; k < named.size(); ++k)
            all += (k == 0                  ? ""
                    : k + 1 == named.size() ? " and "
                                            : ", ") +
                   box.items[static_cast<std::size_t>(named[k])];
        out.notes.push_back(label + "the " + what + " column \"" + col + "\" names the columns " + all +
                            "; the first, " + box.items[static_cast<std::size_t>(i)] + ", is used");
    }
}

// Splits a comma-separated list of names.
std::vector<std::string> namesOf(const std::string& list) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        std::string name = list.substr(at, comma - at);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
        at = comma + 1;
    }
    return names;
}

// The "Cleaning" tab as the command line sets it: the switch ticked, the
// filters of --off unticked, each --set written into its filter's setting
// box when it is the setting the tab shows, else into "Other settings", and
// each column named chosen in both fields' lists (a name a field does not
// hold stays typed in its list, and the run names it); a column taken from
// its recognised name is noted.
void setCleaning(const CompareOptions& o, stats_form::StatsForm& f, const bool chosen[2],
                 std::vector<std::string>& notes) {
    f.chkClean.value = 1;
    for (const std::string& list : o.cleanOff)
        for (const std::string& name : namesOf(list))
            for (auto& tick : f.chkCleanFilter)
                if (tick.caption == name) tick.value = 0;
    for (const std::string& setting : o.cleanSet) {
        const auto dot = setting.find('.'), equals = setting.find('=');
        bool shown = false;
        for (int k = 0; k < stats_form::kCleanFilterCount && dot < equals && equals != std::string::npos;
             ++k) {
            if (f.chkCleanFilter[k].caption == setting.substr(0, dot) &&
                f.lblCleanSetting[k].caption == setting.substr(dot + 1, equals - dot - 1)) {
                f.txtCleanSetting[k].text = setting.substr(equals + 1);
                shown = true;
            }
        }
        if (!shown) f.txtCleanMore.text += (f.txtCleanMore.text.empty() ? "" : " ") + setting;
    }
    for (int field = 0; field < 2; ++field) {
        if (!chosen[field]) continue;
        for (int k = 0; k < stats_form::kCleanColumnCount; ++k) {
            form_kit::ComboBox& box = f.cmbCleanColumnOf(field)[static_cast<std::size_t>(k)];
            if (!o.cleanColumn[k]) {
                // Said on stderr, as tarvel-clean says it: the run is audited.
                if (box.listIndex > 0)
                    notes.push_back("Field " + std::to_string(field + 1) + ": the cleaning's " +
                                    std::string(cleaning::roleName(stats_form::cleanColumnRole(k))) +
                                    " column is " + box.text + " (recognised by its name)");
                continue;
            }
            const int i = findColumnEntry(box, *o.cleanColumn[k]);
            if (i >= 0) box.SetListIndex(i);
            else box.EditText(*o.cleanColumn[k]);
        }
    }
}

// The field's "Unit" box from --yield-unit (over the unit the column's source
// gives, with a note when they differ) and --convert-yield: a conversion
// multiplies the yields as they are read, which the window's yield scale
// factor does, from --yield-unit's unit or else the source's.
void setYieldUnit(const CompareOptions& o, stats_form::StatsForm& f, int field, CompareOutcome& out) {
    const std::vector<std::string> names = entryNames(f.cmbSourceOf(field));
    const int at = f.cmbSourceOf(field).listIndex;
    const bool haveColumn = at >= 0 && at < static_cast<int>(names.size());
    const std::string column = haveColumn ? names[static_cast<std::size_t>(at)] : std::string();
    if (haveColumn) stats_form::fillYieldUnit(f, field);  // the column was chosen without its event
    const std::string label = "Field " + std::to_string(field + 1);
    const KnownYieldUnit known = knownYieldUnit(
        o.yieldUnit, haveColumn ? stats_form::sourceYieldUnit(f, field) : std::string(), column);
    if (!known.note.empty()) out.notes.push_back(label + ": " + known.note);
    if (!o.yieldUnit.empty()) stats_form::setYieldUnit(f, field, known.unit);
    // Without --yield-unit a file or column that could not be used has no
    // unit to convert from: its own message says why.
    if (!o.convertYield || (o.yieldUnit.empty() && !haveColumn)) return;
    const Outcome<YieldConversion> conversion =
        o.yieldUnit.empty() ? yieldConversion(known.unit, *o.convertYield, o.testWeight, column)
                            : Outcome<YieldConversion>::success({o.yieldFactor, *o.convertYield});
    if (!conversion) {
        if (!out.conversionProblem) out.conversionProblem = label + ": " + conversion.reason();
        return;
    }
    f.txtScaleYOf(field).text = factorText(conversion->factor, f.txtScaleYOf(field).text);
    stats_form::setYieldUnit(f, field, conversion->unit);
}

}  // namespace

int findColumnEntry(const form_kit::ComboBox& box, const std::string& col) {
    return columnIndex(entryNames(box), col);
}

CompareOutcome setCompareControls(const CompareOptions& o, stats_form::StatsForm& f) {
    CompareOutcome out;
    if (o.allRecords) f.chkAllRecords.value = 1;
    bool chosen[2];
    for (int field = 0; field < 2; ++field) {
        std::string why;
        chosen[field] = stats_form::chooseShapefile(f, field, o.field[field], &why);
        if (!chosen[field] && !out.fileMessage) out.fileMessage = why;
    }

    if (o.regressor[0]) {
        f.chkPlotGraphs.value = 1;
        stats_form::chkPlotGraphs_Click(f);
    }
    if (o.robust) f.chkRLS.value = 1;
    if (o.spatial) f.chkSpatial.value = 1;
    if (o.clean) setCleaning(o, f, chosen, out.notes);
    if (o.constraint[0]) {
        f.chkLimits.value = 1;
        stats_form::chkLimits_Click(f);
    }
    for (int field = 0; field < 2; ++field) {
        // A file that could not be used has no columns to look for: its
        // message says why.
        if (chosen[field]) {
            choose(f.cmbSourceOf(field), o.yield[field], "yield", field, o.field[field], out);
            if (o.regressor[field])
                choose(f.cmbRegressOf(field), *o.regressor[field], "regressor", field, o.field[field], out);
            if (o.constraint[field])
                choose(f.cmbRangeOf(field), *o.constraint[field], "constraint", field, o.field[field], out);
        }
        if (o.scaleY[field]) f.txtScaleYOf(field).text = *o.scaleY[field];
        setYieldUnit(o, f, field, out);
        if (o.scaleX[field]) f.txtScaleXOf(field).text = *o.scaleX[field];
    }
    if (o.iterations) f.txtIter.text = *o.iterations;
    if (o.limits[0]) f.txtLowerLimit.text = *o.limits[0];
    if (o.limits[1]) f.txtUpperLimit.text = *o.limits[1];
    if (o.thresholds[0]) f.txtLthresh.text = *o.thresholds[0];
    if (o.thresholds[1]) f.txtUThresh.text = *o.thresholds[1];
    if (o.probability)
        for (int i = 0; i < 4; ++i) f.txtGProb[i].text = *o.probability;

    // The thresholds typed here are in force: as though each field's yield
    // column were already that of a previous run.
    if (f.cmbSource.listIndex >= 0) f.state.lastSourceColumn1 = static_cast<float>(f.cmbSource.listIndex);
    if (f.cmbSource2.listIndex >= 0) f.state.lastSourceColumn2 = static_cast<float>(f.cmbSource2.listIndex);
    return out;
}

CompareOutcome runCompare(const CompareOptions& o, stats_form::StatsForm& f,
                          form_kit::ScriptedDialogs& dialogs) {
    CompareOutcome out = setCompareControls(o, f);
    if (out.conversionProblem) return out;
    const std::optional<std::string>& fileMessage = out.fileMessage;
    const std::size_t before = dialogs.messages.size();
    analysis::cmdExecute_Click(f);
    if (o.resetThresholds && dialogs.messages.size() == before) {
        f.txtGProb[4].text = *o.resetThresholds;
        analysis::cmdResetThresholds_Click(f);
    }
    if (!dialogs.messages.empty()) {
        out.endedWithMessage = true;
        out.lastMessage = fileMessage ? *fileMessage : dialogs.messages.back();
        out.reason = fileMessage ? *fileMessage : out.columnMessage ? *out.columnMessage : out.lastMessage;
    }
    // Said once per field, as the run read the file.
    for (int field = 0; field < 2; ++field)
        if (const std::string& note = f.state.cleanedLogNotes[static_cast<std::size_t>(field)]; !note.empty())
            out.notes.push_back("Field " + std::to_string(field + 1) + ": " + note);
    return out;
}

}  // namespace tarvel::app
