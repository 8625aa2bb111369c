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

namespace tarvel::app {

// The headline numbers' columns, as the CSV and a batch's summary have them.
const std::vector<std::string>& headlineColumns();

// Runs the report and writes its files; what it says goes to `err`.
// Returns 0 when written, 1 when it ended with a message (a field that
// cannot be read, a missing column, a file that cannot be saved): then no
// PDF is left, and the JSON (when asked for) holds the message.
int runReport(const ReportOptions& o, std::ostream& err);

}  // namespace tarvel::app
