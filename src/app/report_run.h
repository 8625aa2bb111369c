#pragma once
// One report: each pair of consecutive fields compared as tarvel-compare
// compares them (the same run on the statistics form), the maps made as
// tarvel-map makes them, the pages written to the PDF, every number of them
// to the JSON and the headline numbers to the CSV; each file under a
// temporary name, renamed into place when complete.
#include <ostream>
#include <string>
#include <vector>

#include "app/report_options.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::app {

// The headline numbers' columns, as the CSV and a batch's summary have them.
const std::vector<std::string>& headlineColumns();

// Runs the report and writes its files; what it says goes to `err`.
// Returns 0 when written, 1 when it ended with a message (a field that
// cannot be read, a missing column, a file that cannot be saved): then no
// PDF is left, and the JSON (when asked for) holds the message.
int runReport(const ReportOptions& o, std::ostream& err);

// `tarvel-report ARGS` for one report in this process: the command line
// read, the sources' options set, the report run; its exit status (2 for a
// command line that is not one report's).
int runReportCommand(const std::vector<std::string>& args, std::ostream& err);

// What every report sets up first in its process and keeps to its end: the
// Qt application with its fonts and image formats, GDAL's drivers. A batch
// does it once and starts its rows' processes as copies of itself, so that
// no row spends its start on it. The C library's locale is left as a new
// process has it (Qt's application takes the user's; a report's maps set it
// so again when they begin).
void prepareReportProcess();

// "Save Report" of the statistics window: the pages of the run on the form
// (its two fields, yield column and ticked options), the maps as the report
// makes them, written to `path` under a temporary name and renamed into
// place. Empty when written, else "Cannot save PATH: reason".
std::string saveWindowReport(const stats_form::StatsForm& f, const std::string& path);

}  // namespace tarvel::app
