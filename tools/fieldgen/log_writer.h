#pragma once
// Writes a simulated yield log as a point shapefile and its truth as CSV.
#include <filesystem>
#include <string>
#include <vector>

#include "fieldgen/log_simulator.h"

namespace tarvel::fieldgen {

struct LogLayout {
    bool lonLat = false;        // WGS 84 longitude/latitude instead of UTM metres
    bool timeAndPass = true;    // false: no time and no pass column
    bool unusualNames = false;  // column names no recogniser knows
    bool time = true;           // false: no time column (the pass column stays)
};

// The column names a layout writes, by role: yield, time, pass, speed,
// swath, moisture, heading (time and pass empty without them).
std::vector<std::string> logColumnNames(const LogLayout& layout);

// OUT.shp (.shx, .dbf, .prj, .cpg) and the truth `record,artefact,
// true_yield,logged_yield` (record 0-based, in log order) at truthPath.
// Returns an empty string, or why it failed. Needs GDALAllRegister().
std::string writeLog(const std::vector<LogRecord>& records, const LogLayout& layout,
                     const std::filesystem::path& shpPath, const std::filesystem::path& truthPath);

}  // namespace tarvel::fieldgen
