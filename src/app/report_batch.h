#pragma once
// Many reports: the rows of a manifest run at once on this machine, each in
// a process of its own on its own share of the cores, or handed to Slurm as
// an array job; and the batch's summary built from the rows' JSON files.
#include <ostream>
#include <string>
#include <vector>

#include "app/report_options.h"

namespace tarvel::app {

// The folder's list of the batch's ids, in the manifest's order: what
// --collect looks for.
inline constexpr const char* kRowsFile = "tarvel-report-rows.txt";

// Runs --batch (with --slurm: writes and submits the array job). Exit
// status: 0 every row written, 1 a row failed or is missing, 2 the manifest
// was refused (nothing run).
int runBatch(const BatchOptions& b, std::ostream& out, std::ostream& err);

// DIR/summary.csv from DIR/ID.json of each id of DIR's rows file; names the
// rows that are missing. 0 when every row is there and none failed, else 1.
int runCollect(const std::string& dir, std::ostream& err);

// The output folder's files of one row.
std::string rowPdf(const std::string& dir, const std::string& id);
std::string rowJson(const std::string& dir, const std::string& id);

}  // namespace tarvel::app
