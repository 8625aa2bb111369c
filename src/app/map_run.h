#pragma once
// Performs a tarvel-map script's operations on one viewer form, answering
// each dialog and "Continue" from the option's values.
#include <optional>
#include <string>
#include <vector>

#include "app/map_options.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::app {

struct MapScriptNotes {
    std::vector<std::string> notes;  // for standard error: what an option did otherwise than asked
    // What the options named and did not find (a column or layer not there,
    // an entry number out of range), each with what there is: each fails
    // the run.
    std::vector<std::string> notFound;
    // A fault of the command line found as the script ran (--convert-yield
    // without a unit to convert from): the run stopped there.
    std::optional<std::string> usageError;
};

// Runs the steps in order on `f` (after its start-up, sized to the script's
// map size).
MapScriptNotes runMapScript(const MapScript& script, map_viewer::ViewerForm& f,
                            form_kit::ScriptedDialogs& dialogs, map_viewer::ScriptedPrompts& prompts);

}  // namespace tarvel::app
