#pragma once
// Runs one user action; a failure ends it with a message box naming what is
// wrong, and what was written before the failure stays.
#include <functional>

#include "forms/form_kit/dialogs.h"

namespace tarvel::form_kit {

// ActionFailure shows its own text; running out of memory and any other
// standard exception show a sentence saying so.
void runAction(Dialogs& dialogs, const std::function<void()>& action);

}  // namespace tarvel::form_kit
