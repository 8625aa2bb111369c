#pragma once
// The command line of tarvel-clean, and the cleaning options that other
// commands share with it (--time ... --heading, --off, --set).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/cleaning/column_roles.h"

namespace tarvel::app {

// The cleaning options of any command.
struct CleaningOptions {
    // A column name (any letter case) or 0-based index per role; unset
    // roles are proposed from the column names (yield must be given).
    std::array<std::optional<std::string>, cleaning::kRoleCount> columns;
    std::vector<std::string> off;   // each a comma-separated list of filter names
    std::vector<std::string> sets;  // each "NAME.PARAM=VALUE"
};

// When args[i] is a cleaning option (--yield, --time, --pass, --speed,
// --swath, --moisture, --heading, --off, --set), takes it and its value,
// advancing i past the value, and returns true; error is set when the value
// is missing or the option is given twice (for a column). Returns false for
// any other argument.
bool takeCleaningOption(const std::vector<std::string>& args, std::size_t& i, CleaningOptions& options,
                        std::string& error);

struct CleanCommand {
    std::string input, output;
    std::optional<std::string> report;  // --report FILE.json
    CleaningOptions cleaning;
};

struct ParsedCleanCommandLine {
    bool help = false;
    std::string error;  // non-empty: a bad command line
    CleanCommand command;
};

ParsedCleanCommandLine parseCleanCommandLine(const std::vector<std::string>& args);
std::string cleanUsageText();

}  // namespace tarvel::app
