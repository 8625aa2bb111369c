/*
 * Reads a help text in one pass, with two flags carrying the state from line to line: an empty
 * line ends both the usage block and the entry being read. Lines that belong to neither, such as a
 * heading or a paragraph, are dropped.
 */
#include "app/cli/help_text.h"

#include <sstream>

namespace tarvel::app::cli {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool startsUsage(const std::string& line) {
    const std::string head = line.substr(0, 6);
    return head == "Usage:" || head == "usage:";
}

// Two blanks in a row end the synopsis. A synopsis that fills its own line has no such gap, so
// help stays empty until the lines below it are added.
HelpEntry entryOf(const std::string& line) {
    HelpEntry e;
    const std::string rest = line.substr(2);
    const auto gap = rest.find("  ");
    const std::string synopsis = rest.substr(0, gap);
    const auto blank = synopsis.find(' ');
    e.name = synopsis.substr(0, blank);
    if (blank != std::string::npos) e.values = synopsis.substr(blank + 1);
    if (gap != std::string::npos) e.help = trimmed(rest.substr(gap));
    return e;
}

}  // namespace

HelpText readHelpText(const std::string& text) {
    HelpText h;
    std::istringstream lines(text);
    std::string line;
    bool inUsage = false, inEntry = false;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            inUsage = inEntry = false;
        } else if (h.usage.empty() && startsUsage(line)) {
            // Only the first usage block counts; once usage has lines, a later "Usage:" is not
            // taken as a start.
            inUsage = true;
            h.usage.push_back(line);
        } else if (inUsage) {
            h.usage.push_back(line);
        } else if (line.rfind("  -", 0) == 0) {
            h.options.push_back(entryOf(line));
            inEntry = true;
        } else if (inEntry && line.rfind("   ", 0) == 0) {
            std::string& help = h.options.back().help;
            help += (help.empty() ? "" : " ") + trimmed(line);
        } else {
            inEntry = false;
        }
    }
    return h;
}

}  // namespace tarvel::app::cli
