#pragma once
// Simulated yield logs written once per test program into a temporary
// folder: the standard layout, the same log in longitude/latitude, with
// unusual column names, and one without time and pass columns.
#include <string>
#include <vector>

#include "fieldgen/log_simulator.h"
#include "fieldgen/log_writer.h"

namespace tarvel::test {

struct SimulatedLog {
    std::string path;                          // the .shp
    std::vector<fieldgen::LogRecord> records;  // with the truth
    int delay = 0;
};

// The logs (seed 4, 6000 records): "standard" and "lonlat" and "unusual"
// with a flow delay of 12 s, "no_time" with none.
const SimulatedLog& simulatedLog(const std::string& which);

}  // namespace tarvel::test
