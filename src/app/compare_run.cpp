#include "app/compare_run.h"

#include <algorithm>
#include <cctype>

#include "analysis/analysis_events.h"
#include "app/column_lookup.h"
#include "stats_form/form_events.h"

namespace tarvel::app {

namespace {
// Splits an entry "i - NAME"; false for any other entry.
bool splitEntry(const std::string& entry, std::string& index, std::string& name) {
    const auto dash = entry.find(" - ");
    if (dash == std::string::npos || dash == 0) return false;
    index = entry.substr(0, dash);
    if (!std::all_of(index.begin(), index.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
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
            all += (k == 0 ? "" : k + 1 == named.size() ? " and " : ", ") + box.items[static_cast<std::size_t>(named[k])];
        out.notes.push_back(label + "the " + what + " column \"" + col + "\" names the columns " + all +
                            "; the first, " + box.items[static_cast<std::size_t>(i)] + ", is used");
    }
}
}  // namespace

int findColumnEntry(const form_kit::ComboBox& box, const std::string& col) {
    return columnIndex(entryNames(box), col);
}

CompareOutcome setCompareControls(const CompareOptions& o, stats_form::StatsForm& f) {
    CompareOutcome out;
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
    if (o.constraint[0]) {
        f.chkLimits.value = 1;
        stats_form::chkLimits_Click(f);
    }
    for (int field = 0; field < 2; ++field) {
        // A file that could not be used has no columns to look for: its
        // message says why.
        if (chosen[field]) {
            choose(f.cmbSourceOf(field), o.yield[field], "yield", field, o.field[field], out);
            if (o.regressor[field]) choose(f.cmbRegressOf(field), *o.regressor[field], "regressor", field, o.field[field], out);
            if (o.constraint[field])
                choose(f.cmbRangeOf(field), *o.constraint[field], "constraint", field, o.field[field], out);
        }
        if (o.scaleY[field]) f.txtScaleYOf(field).text = *o.scaleY[field];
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

CompareOutcome runCompare(const CompareOptions& o, stats_form::StatsForm& f, form_kit::ScriptedDialogs& dialogs) {
    CompareOutcome out = setCompareControls(o, f);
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
    return out;
}

}  // namespace tarvel::app
