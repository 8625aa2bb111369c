#pragma once
// A program's --help text read back: its synopsis and its option entries.
// The man page generator reads the programs' help this way, and the tests
// compare it with the man pages and the program pages.
#include <string>
#include <vector>

namespace tarvel::app::cli {

struct HelpEntry {
    std::string name;    // "--limits"
    std::string values;  // "LOW HIGH"; empty for a switch
    std::string help;    // its lines joined by single blanks
    bool operator==(const HelpEntry&) const = default;
};

struct HelpText {
    std::vector<std::string> usage;  // the lines from "Usage:" (any letter case) to the first empty line
    std::vector<HelpEntry> options;
};

// An option entry is a line that starts with two blanks and "-": the name,
// the values up to two blanks in a row, then the help; the lines after it
// indented further carry on its help.
HelpText readHelpText(const std::string& text);

}  // namespace tarvel::app::cli
