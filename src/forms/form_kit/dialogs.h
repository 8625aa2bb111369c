#pragma once
// The window's dialogs as the procedures see them: answered by Qt in the
// window, and by a script in tests and in the batch command.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/color.h"

namespace tarvel::form_kit {

// The application's title: the windows' caption and every message box's title.
inline constexpr const char* kAppTitle = "Tarvel Statistics";
// Shown when the user cancels a file dialog that an action needs.
inline constexpr const char* kDialogCancelled = "Dialog was cancelled";

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // filter: "description|pattern|description|pattern..."; nullopt = cancelled.
    virtual std::optional<std::string> openFile(const std::string& filter) = 0;
    virtual std::optional<std::string> saveFile(const std::string& filter) = 0;
    virtual std::optional<Rgb> chooseColor(Rgb current) = 0;
    // A modal message box with an OK button, titled with the application's title.
    virtual void message(const std::string& text) = 0;
};

// Answers from queues filled beforehand; an empty queue answers "cancelled".
// Every message shown is kept, in order.
class ScriptedDialogs : public Dialogs {
public:
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<Rgb>> colorAnswers;
    std::vector<std::string> messages;
    std::vector<std::string> filtersSeen;

    std::optional<std::string> openFile(const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& filter) override;
    std::optional<Rgb> chooseColor(Rgb current) override;
    void message(const std::string& text) override;
};

}  // namespace tarvel::form_kit
