#pragma once
// The report of a cleaning run: one JSON object, and the lines tarvel-clean
// prints.
#include <array>
#include <optional>
#include <string>

#include "engine/cleaning/clean_result.h"
#include "engine/cleaning/column_roles.h"

namespace tarvel::app {

struct CleanReportHeader {
    std::string input, output;
    // The column used for each role, empty for none.
    std::array<std::string, cleaning::kRoleCount> columns;
    // The yields' unit (--yield-unit, else the one the column's source
    // gives, or --convert-yield's); empty: not known (no "yieldUnit" key).
    std::string yieldUnit;
    // Under --convert-yield: the unit the column was read in and the factor
    // applied ("yieldConvertedFrom", "yieldFactor").
    struct Conversion {
        std::string from;
        double factor = 1.0;
    };
    std::optional<Conversion> convertedFrom;
};

// {"input", "output", "columns", ("yieldUnit", "yieldConvertedFrom",
// "yieldFactor" where known and converted), "read", "kept", "removed", "kept_pct",
// "removed_pct", "flow_delay_s" (a number, or null when no delay was
// searched or fixed), "delay_searched", "delay_scores", "delay_search"
// ([{"shift_s", "moran_i"}, ...]: the same scores with their shifts),
// "speed_unit" ("km/h", "m/s", "mph" or null), "notes", "filters":
// [{"name", "on", "parameters", "thresholds", "removed", "removed_pct"},
// ...], "before", "after": {"count", "mean", "sd", "cv", "cv_pct",
// "moran_i"}}. Shares are per cent of the records read, to 0.1; positions
// and lengths to 0.01 m, seconds to 0.01 s; yields (in the yield column's
// unit), their spreads, CVs and Moran's I to 4 significant digits; a
// threshold whose name has no unit gets a twin with it (x_min_m, low_kmh,
// low_pct of moisture, jump_pct, max_share_pct); parameters as given; NaN
// as null.
std::string cleanReportJson(const CleanReportHeader& header, const cleaning::CleanResult& result);

// A few lines for a terminal: counts, the delay, one line per filter.
std::string cleanSummary(const cleaning::CleanResult& result);

}  // namespace tarvel::app
