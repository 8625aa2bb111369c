#pragma once
// The command line of tarvel-clean, and the cleaning options that
// tarvel-compare shares with it (--time ... --heading, --off, --set).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/option_table.h"
#include "map/vector_source.h"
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

// The entries of the shared options: --time, --pass, --speed, --swath,
// --moisture, --heading (each a column of that role), --off and --set.
const std::vector<cli::Option>& sharedCleaningOptions();
// The one of that name.
const cli::Option& sharedCleaningOption(const std::string& name);

struct CleanCommand {
    std::string input, output;
    std::optional<std::string> report;  // --report FILE.json
    bool keptOnly = false;              // --kept-only: the kept records alone
    std::string yieldUnit;              // --yield-unit: the yields' unit; empty, not known
    // --convert-yield: the unit TV_YIELD and the report's yields are put in;
    // --test-weight: kilograms per bushel, for bu/ac.
    std::optional<std::string> convertYield;
    std::optional<double> testWeight;
    CleaningOptions cleaning;
    map::SourceOptions sources;  // --x, --y, --crs, --task: how an input other than a shapefile is read
};

struct ParsedCleanCommandLine {
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: a bad command line
    CleanCommand command;
};

// tarvel-clean's options, synopsis and notes.
const cli::CommandTable& cleanTable();
ParsedCleanCommandLine parseCleanCommandLine(const std::vector<std::string>& args);
std::string cleanUsageText();

}  // namespace tarvel::app
