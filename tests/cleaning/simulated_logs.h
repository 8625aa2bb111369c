#pragma once
// Simulated yield logs written once per test program, each when first
// asked for, into a temporary folder: the standard layout, the same log in
// longitude/latitude, with unusual column names, without time and pass
// columns, without the time column alone, and fields with real patches of
// three strengths.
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

// The logs (seed 4 unless named): "standard", "lonlat" and "unusual" (6000 records, a
// flow delay of 12 s); "no_time" (6000, no time and pass columns, no
// delay); "no_time_12" (the time column dropped) and "no_time_pass_12"
// (time and pass dropped), 6000 records with a delay of 12 s;
// "patches15", "patches25", "patches35" (20 000 records, 12 s, patches of
// up to +-15, 25 and 35 % of the mean); "patches35_seed1", "_seed2",
// "_seed3": the 35 % field of other seeds.
const SimulatedLog& simulatedLog(const std::string& which);

}  // namespace tarvel::test
