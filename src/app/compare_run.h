#pragma once
// Drives the statistics window's form as a user would: chooses both fields,
// sets each control the command line names, presses "Calculate Statistics"
// (and "<<->>" when asked), and reports what the window would show.
#include <optional>
#include <string>
#include <vector>

#include "app/compare_options.h"
#include "forms/form_kit/dialogs.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::app {

struct CompareOutcome {
    std::vector<std::string> notes;  // for stderr: column names not found, or found more than once
    bool endedWithMessage = false;   // a message box was shown
    // The message that names the outcome: that of the first file that could
    // not be used, else the last message of the run.
    std::string lastMessage;
    // The message of the first file that could not be used: it names the
    // outcome, as its message box is the first the window shows.
    std::optional<std::string> fileMessage;
    // The first column named on the command line that its file does not have:
    // "no column COL in FILE; did you mean NEAR? Columns: ...".
    std::optional<std::string> columnMessage;
    // Why --convert-yield cannot convert a field's yields (no unit known, a
    // unit it does not convert): the command line's fault, found once the
    // files' columns are known; the run stops before "Calculate Statistics".
    std::optional<std::string> conversionProblem;
    // Why the run ended, in the user's words: the file's message, else the
    // missing column's, else the run's last message.
    std::string reason;
};

CompareOutcome runCompare(const CompareOptions& o, stats_form::StatsForm& f,
                          form_kit::ScriptedDialogs& dialogs);

// What runCompare does before "Calculate Statistics": chooses both fields and
// sets every control the options name, the thresholds given kept in force
// for the first press. Fills the outcome's notes, fileMessage and
// columnMessage. The statistics window opens with it from its command line.
CompareOutcome setCompareControls(const CompareOptions& o, stats_form::StatsForm& f);

// The list position of the entry "i - NAME" matching col: the first whose
// NAME is col without regard to the case of any letter, or else the one whose
// i is col as a 0-based index; -1 when none matches.
int findColumnEntry(const form_kit::ComboBox& box, const std::string& col);

}  // namespace tarvel::app
