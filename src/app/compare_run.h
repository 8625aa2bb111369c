#pragma once
// Drives the statistics window's form as a user would: chooses both fields,
// sets each control the command line names, presses "Calculate Statistics"
// (and "<<->>" when asked), and reports what the window would show.
#include <string>
#include <vector>

#include "app/compare_options.h"
#include "form_kit/dialogs.h"
#include "stats_form/stats_form.h"

namespace tarvel::app {

struct CompareOutcome {
    std::vector<std::string> notes;  // for stderr: names not found, files not read
    bool endedWithMessage = false;   // a message box was shown
    std::string lastMessage;
};

CompareOutcome runCompare(const CompareOptions& o, stats_form::StatsForm& f, form_kit::ScriptedDialogs& dialogs);

// The list position of the entry "i - NAME" matching col: NAME without regard
// to case, or else i as a 0-based index; -1 when none matches.
int findColumnEntry(const form_kit::ComboBox& box, const std::string& col);

}  // namespace tarvel::app
