#pragma once
// The report of a cleaning run: one JSON object, and the lines tarvel-clean
// prints.
#include <array>
#include <string>

#include "engine/cleaning/clean_result.h"
#include "engine/cleaning/column_roles.h"

namespace tarvel::app {

struct CleanReportHeader {
    std::string input, output;
    // The column used for each role, empty for none.
    std::array<std::string, cleaning::kRoleCount> columns;
};

// {"input", "output", "columns", "read", "kept", "removed", "flow_delay_s"
// (a number, or null when no delay was searched or fixed), "delay_searched",
// "delay_scores", "notes", "filters": [{"name", "on", "parameters",
// "thresholds", "removed"}, ...], "before", "after": {"count", "mean", "sd",
// "cv", "moran_i"}}; numbers in their shortest exact form, NaN as null.
std::string cleanReportJson(const CleanReportHeader& header, const cleaning::CleanResult& result);

// A few lines for a terminal: counts, the delay, one line per filter.
std::string cleanSummary(const cleaning::CleanResult& result);

}  // namespace tarvel::app
