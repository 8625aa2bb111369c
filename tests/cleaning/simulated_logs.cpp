/*
 * Makes the simulated logs the tests ask for by name. A fixed table gives each name its delay,
 * column layout, size, patch strength and seed; the first request for a name simulates that log,
 * writes it into a temporary folder shared by them all and keeps it, and later requests get the
 * kept one.
 */
#include "simulated_logs.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <gdal.h>

#include "shapefile_fixture.h"

namespace tarvel::test {
namespace {

struct Variant {
    const char* name;
    int delay;
    fieldgen::LogLayout layout;
    std::size_t records = 6000;
    double patches = 0;
    unsigned seed = 4;
};

// Starts from the default layout and turns off one member, so the pass column stays as the default
// has it.
fieldgen::LogLayout withoutTime() {
    fieldgen::LogLayout layout;
    layout.time = false;
    return layout;
}

// Members left out at the end take the defaults of Variant: "standard" gets 6000 records, no
// patches and seed 4, while "patches35_seed8" sets all of them.
const Variant kVariants[] = {{"standard", 12, {}},
                             {"lonlat", 12, {true, true, false}},
                             {"unusual", 12, {false, true, true}},
                             {"no_time", 0, {false, false, false}},
                             {"no_time_12", 12, withoutTime()},
                             {"no_time_pass_12", 12, {false, false, false}},
                             {"patches15", 12, {}, 20000, 0.15},
                             {"patches25", 12, {}, 20000, 0.25},
                             {"patches35", 12, {}, 20000, 0.35},
                             {"patches35_seed1", 12, {}, 20000, 0.35, 1},
                             {"patches35_seed2", 12, {}, 20000, 0.35, 2},
                             {"patches35_seed3", 12, {}, 20000, 0.35, 3},
                             {"patches35_seed5", 12, {}, 20000, 0.35, 5},
                             {"patches35_seed8", 12, {}, 20000, 0.35, 8},
                             {"patches35_seed12", 12, {}, 20000, 0.35, 12}};

}  // namespace

const SimulatedLog& simulatedLog(const std::string& which) {
    static std::unique_ptr<TempDir> dir;
    // Map entries do not move when others are added, so a returned reference stays valid while
    // further logs are made.
    static std::map<std::string, SimulatedLog> logs;
    if (const auto found = logs.find(which); found != logs.end()) return found->second;
    if (!dir) {
        GDALAllRegister();
        dir = std::make_unique<TempDir>();
    }
    for (const Variant& v : kVariants) {
        if (which != v.name) continue;
        fieldgen::LogOptions options;
        options.records = v.records;
        options.seed = v.seed;
        options.delaySeconds = v.delay;
        options.patchStrength = v.patches;
        SimulatedLog log{dir->file(which + ".shp"), fieldgen::simulateLog(options), v.delay};
        const std::string why =
            fieldgen::writeLog(log.records, v.layout, log.path, dir->file(which + ".csv"));
        // A non-empty text is the writer's failure. Throwing before the log is stored means a
        // later request tries again.
        if (!why.empty()) throw std::runtime_error(why);
        return logs.emplace(which, std::move(log)).first->second;
    }
    throw std::out_of_range("no simulated log " + which);
}

}  // namespace tarvel::test
