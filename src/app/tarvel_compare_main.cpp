// tarvel-compare: the statistics window's comparison of two yield maps, from
// a script. See usageText() for the command line.
#include <exception>
#include <iostream>
#include <optional>

#include "app/source_options.h"
#include "app/compare_options.h"
#include "app/compare_output.h"
#include "app/compare_run.h"
#include "app/terminal_text.h"
#include "common/large_blocks.h"
#include "forms/stats_form/yield_unit.h"

// Runs one comparison on a form without a window. The result goes to standard output, while
// warnings, notes and messages go to standard error, so the output can be piped. The exit status
// is 0 when completed, 1 when ended with a message and 2 for a fault of the command line.
int main(int argc, char** argv) {
    using namespace tarvel;
    returnLargeBlocksToSystem();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedCommandLine cl = app::parseCommandLine(args);
    if (cl.help) {
        std::cout << app::usageText();
        return 0;
    }
    if (cl.version) {
        std::cout << app::cli::versionLine("tarvel-compare") << '\n';
        return 0;
    }
    if (!cl.error.empty()) {
        std::cerr << "tarvel-compare: " << cl.error << "; see tarvel-compare --help\n";
        return 2;
    }

    for (const auto& w : cl.warnings) std::cerr << "tarvel-compare: warning: " << app::visibleText(w) << '\n';

    // Kept in a variable to the end of main: destroying it stops the notes, so it has to live
    // through the run.
    const auto sourceNotes = app::prepareSources(cl.options.sources, "tarvel-compare", std::cerr);
    // Declared before the form that is built on it, so that it is destroyed after it.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    // The command writes boxes and reports, never a picture.
    f.drawPointPictures = false;
    app::CompareOutcome outcome;
    try {
        outcome = app::runCompare(cl.options, f, dialogs);
    } catch (const std::exception& e) {
        // The exception is turned into an ordinary message: it is printed with the others below,
        // and the chosen output is still written, with exit status 1.
        dialogs.message(std::string("The comparison could not be completed: ") + e.what());
        outcome.endedWithMessage = true;
        outcome.lastMessage = outcome.reason = dialogs.messages.back();
    }
    // Returns before anything is written to standard output, as for other command line faults.
    if (outcome.conversionProblem) {
        std::cerr << "tarvel-compare: " << app::visibleText(*outcome.conversionProblem)
                  << "; see tarvel-compare --help\n";
        return 2;
    }
    // Texts from the files may hold control characters: shown as escapes.
    for (const auto& note : outcome.notes) std::cerr << "tarvel-compare: " << app::visibleText(note) << '\n';
    for (const auto& m : dialogs.messages)
        std::cerr << "tarvel-compare: message: " << app::visibleText(m) << '\n';

    // Set only when the run ended with the message; messages shown along the way leave it empty
    // and the exit status 0.
    const std::optional<std::string> message =
        outcome.endedWithMessage ? std::optional<std::string>(outcome.lastMessage) : std::nullopt;
    switch (cl.options.output) {
        case app::OutputKind::Boxes:
            app::writeBoxes(std::cout, f, message);
            break;
        case app::OutputKind::Json:
            app::writeJson(std::cout, f, message, stats_form::comparisonYieldUnit(f));
            break;
        case app::OutputKind::Report:
            // A run that ended early gets its own report, built from the options and the reason
            // instead of the message text.
            if (message) app::writeMessageReport(std::cout, cl.options, f, outcome.reason);
            else app::writeReport(std::cout, f, std::nullopt, stats_form::comparisonYieldUnit(f));
            break;
    }
    std::cout.flush();
    return outcome.endedWithMessage ? 1 : 0;
}
