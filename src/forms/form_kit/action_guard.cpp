/*
 * Runs a user's action and turns exceptions derived from std::exception into a message box, so
 * they do not reach the caller.
 */
#include "forms/form_kit/action_guard.h"

#include <new>
#include <stdexcept>

#include "forms/form_kit/action_failure.h"

namespace tarvel::form_kit {

void runAction(Dialogs& dialogs, const std::function<void()>& action) {
    // ActionFailure and bad_alloc both derive from std::exception, so their handlers must come
    // first to keep their own messages.
    try {
        action();
    } catch (const ActionFailure& e) {
        dialogs.message(e.what());
    } catch (const std::bad_alloc&) {
        dialogs.message("There is not enough memory for these fields.");
    } catch (const std::exception& e) {
        dialogs.message(std::string("The action could not be completed: ") + e.what());
    }
}

}  // namespace tarvel::form_kit
