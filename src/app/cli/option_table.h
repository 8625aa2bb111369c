#pragma once
// A command's option table: each option's name, the values it takes and
// what it does. The command's parser looks its options up here, and its
// --help text is written from it; the man page is made from that text.
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::app::cli {

// Tells whether one value of an option is acceptable.
using ValueCheck = bool (*)(const std::string& value);

struct Option {
    std::string name;                 // "--limits"
    std::vector<std::string> values;  // the values' names in the help: {"LOW", "HIGH"}; none: a switch
    std::string help;                 // what it does, its default and its unit
    // Checks of the values, one per value; empty: any text.
    std::vector<ValueCheck> checks = {};
    // Shown after the values ("[N3 ...]"): the option also takes every
    // further argument up to the next "--" option, checked by the last check.
    std::string more = {};
};

// Everything --help says about a command.
struct CommandTable {
    std::string program;  // "tarvel-compare"
    // The word before the synopsis as the command has always printed it
    // ("Usage: " or "usage: "), which scripts and tests look for.
    std::string usageWord = "Usage: ";
    std::vector<std::string> usage;  // each form of the command without the program name, wrapped in the help
    std::string about;               // the paragraphs between the synopsis and the options
    std::vector<Option> options;     // without --help and --version, which every command has
    std::string notes;               // the paragraphs after the options
};

// The option of that name (with its "--"), or nullptr.
const Option* findOption(const std::vector<Option>& options, std::string_view name);

// The row of a command's table (each row holding its `option`) whose option
// has that name, or nullptr.
template <class Row>
const Row* findRow(const std::vector<Row>& rows, std::string_view name) {
    for (const Row& row : rows)
        if (row.option.name == name) return &row;
    return nullptr;
}

// "--limits LOW HIGH", "--compare N1 N2 [N3 ...]".
std::string optionSynopsis(const Option& option);

// The --help text: the usage word with the synopsis, the about text, "Options:"
// with one entry per option (its help wrapped beside it), --help and
// --version, then the notes.
std::string helpText(const CommandTable& table);

// "tarvel-compare 0.1 (g1234567)": the program's name and the project's
// version, with the git description when built from a checkout.
std::string versionLine(std::string_view program);

// True for "--help"/"-h" and "--version": the arguments every command takes
// alone.
inline bool isHelp(std::string_view a) { return a == "--help" || a == "-h"; }
inline bool isVersion(std::string_view a) { return a == "--version"; }

// Marks `parsed` (any parse result with `help` and `version` flags) when `a`
// is --help/-h or --version; true then, and the parse ends there.
template <class Parsed>
bool takeHelpOrVersion(std::string_view a, Parsed& parsed) {
    if (isHelp(a)) parsed.help = true;
    else if (isVersion(a)) parsed.version = true;
    else return false;
    return true;
}

}  // namespace tarvel::app::cli
