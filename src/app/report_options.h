#pragma once
// The command line of tarvel-report: the fields and the options of one
// report (tarvel-compare's options, the maps' method, the labels, the unit,
// the title and the paper, the files written), or a batch of reports from a
// manifest on this machine or on a Slurm cluster, or the collection of a
// batch's summary.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/option_table.h"

namespace tarvel::app {

struct ReportOptions {
    std::vector<std::string> fields;  // two or more
    std::vector<std::string> labels;  // one per field ("2022", "2023"); default the file names
    // tarvel-compare's options as given, handed to each pair's comparison.
    std::vector<std::string> compareArgs;
    std::string yield;                     // --yield, also the maps' column
    std::optional<std::string> regressor;  // --regressor
    std::string method = "IDW2";           // the surfaces of "Where they differ"
    std::string yieldUnit;
    std::optional<std::string> title;
    bool letter = false;  // --page Letter (else A4)
    std::optional<std::string> pdf, json, csv;
};

// A batch: the manifest, the folder of its outputs, and how it is run.
struct BatchOptions {
    std::string manifest, outDir;
    unsigned jobs = 0;  // 0: the cores
    bool resume = false;
    std::optional<std::pair<std::size_t, std::size_t>> rows;  // --rows FROM-TO, 1-based, inclusive
    bool slurm = false, dryRun = false;
    std::optional<std::string> partition, time, memPerTask;
    std::size_t rowsPerTask = 1;
    // The report options given beside --batch: for every row, before its own.
    std::vector<std::string> shared;
};

enum class ReportMode { Single, Batch, Collect };

struct ParsedReportCommandLine {
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: a bad command line
    ReportMode mode = ReportMode::Single;
    ReportOptions report;
    BatchOptions batch;
    std::string collectDir;
};

const cli::CommandTable& reportTable();
ParsedReportCommandLine parseReportCommandLine(const std::vector<std::string>& args);
std::string reportUsageText();

// The options a manifest's column may name (without "--"): the report
// options of one report that are not files written.
bool isRowOption(const std::string& name);
// The number of values the option takes (0 a switch); -1 for no such option.
int optionValueCount(const std::string& name);

}  // namespace tarvel::app
