#pragma once
// Performs a tarvel-map script's operations on one viewer form, answering
// each dialog and "Continue" from the option's values.
#include <string>
#include <vector>

#include "app/map_options.h"
#include "map_viewer/viewer_form.h"

namespace tarvel::app {

// Runs the steps in order on `f` (after its start-up, sized to the script's
// map size). Notes for standard error: options that found nothing to act on
// (a column or layer not there, an entry number out of range).
std::vector<std::string> runMapScript(const MapScript& script, map_viewer::ViewerForm& f,
                                      form_kit::ScriptedDialogs& dialogs, map_viewer::ScriptedPrompts& prompts);

// The 0-based index of COL among `names`: a name matched without regard to
// case first, then a 0-based index; -1 when neither.
int columnIndex(const std::vector<std::string>& names, const std::string& col);

}  // namespace tarvel::app
