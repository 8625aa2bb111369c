#pragma once
// How a procedure of the viewer fails. A failure the user is told of is a
// ViewerFailure, an ActionFailure with the icon of its message box, thrown
// where it is found; runProcedure, around the procedure's body, shows it.
// Any other failure ends the procedure without a message, as the viewer's
// operations always have: what was done before it stays.
#include <functional>
#include <string>

#include "forms/form_kit/action_failure.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

class ViewerFailure : public form_kit::ActionFailure {
public:
    ViewerFailure(const std::string& message, MessageIcon icon) : ActionFailure(message), icon_(icon) {}
    MessageIcon icon() const { return icon_; }

private:
    MessageIcon icon_;
};

// Runs a procedure's body: an ActionFailure ends it with its message (a
// ViewerFailure's with its icon, any other without one), anything else
// ends it silently.
void runProcedure(ViewerForm& f, const std::function<void()>& body);

}  // namespace tarvel::map_viewer
