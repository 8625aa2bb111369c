#pragma once
// The command line of tarvel-compare: each option names one control of the
// statistics window and the text or tick it gets.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/option_table.h"
#include "map/vector_source.h"

namespace tarvel::app {

enum class OutputKind { Report, Boxes, Json };

struct CompareOptions {
    std::string field[2];
    map::SourceOptions sources;  // --x, --y, --crs, --task: how inputs other than shapefiles are read
    std::string yield[2];        // column name or 0-based index
    std::optional<std::string> regressor[2];   // ticks "Perform Regression Analysis"
    std::optional<std::string> constraint[2];  // ticks "Confine to Range"
    bool robust = false;
    bool spatial = false;               // ticks "Correct for Spatial Autocorrelation"
    bool clean = false;                 // ticks "Clean Yield Data"
    bool allRecords = false;            // ticks "Use every record of a cleaned log"
    std::vector<std::string> cleanOff;  // --off lists: filters unticked
    std::vector<std::string> cleanSet;  // --set NAME.PARAM=VALUE, in order
    // --time, --pass, --speed, --swath, --moisture, --heading: the column of
    // each role of the "Cleaning" tab, for both fields.
    std::optional<std::string> cleanColumn[6];
    std::optional<std::string> iterations;
    std::optional<std::string> limits[2];      // low, high
    std::optional<std::string> thresholds[2];  // low, high
    std::optional<std::string> scaleY[2], scaleX[2];
    std::optional<std::string> probability;
    std::optional<std::string> resetThresholds;
    // --yield-unit: the unit the yields are in, as given (empty: not known);
    // --convert-yield and --test-weight: the unit they are turned into, and
    // the kilograms per bushel for bu/ac.
    std::string yieldUnit;
    std::optional<std::string> convertYield;
    std::optional<double> testWeight;
    // The factor the yields are multiplied by as they are read, worked out
    // from --yield-unit (1 without it: each field's factor then follows from
    // the unit its yield column's source gives, in setCompareControls).
    double yieldFactor = 1.0;
    OutputKind output = OutputKind::Report;
};

struct ParsedCommandLine {
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: a bad command line
    // Options given that the window would ignore or read otherwise than they
    // look, each naming the option and what it needs; the run goes on.
    std::vector<std::string> warnings;
    CompareOptions options;
};

// tarvel-compare's options, synopsis and notes.
const cli::CommandTable& compareTable();
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace tarvel::app
