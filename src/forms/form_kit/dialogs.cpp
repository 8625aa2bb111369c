/*
 * Plays back dialog answers queued beforehand and records the filters asked for and the messages
 * shown.
 */
#include "forms/form_kit/dialogs.h"

namespace tarvel::form_kit {

namespace {
template <typename T>
std::optional<T> take(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    // Copied out before the pop destroys it. A queued nullopt comes out just like an empty queue:
    // cancelled.
    auto v = q.front();
    q.pop_front();
    return v;
}
}  // namespace

std::optional<std::string> ScriptedDialogs::openFile(const std::string& filter) {
    filtersSeen.push_back(filter);
    return take(openAnswers);
}

std::optional<std::string> ScriptedDialogs::saveFile(const std::string& filter) {
    filtersSeen.push_back(filter);
    return take(saveAnswers);
}

std::optional<Rgb> ScriptedDialogs::chooseColor(Rgb) { return take(colorAnswers); }

void ScriptedDialogs::message(const std::string& text) { messages.push_back(text); }

}  // namespace tarvel::form_kit
