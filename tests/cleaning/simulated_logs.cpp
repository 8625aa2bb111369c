/*
 * Simulates and writes all the log variants on the first call, whichever one is asked for, and
 * afterwards only looks them up. The folder and the map are static, so the paths and the returned
 * references stay usable by later tests.
 */
#include "simulated_logs.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <gdal.h>

#include "shapefile_fixture.h"

namespace tarvel::test {

const SimulatedLog& simulatedLog(const std::string& which) {
    static std::unique_ptr<TempDir> dir;
    static std::map<std::string, SimulatedLog> logs;
    if (logs.empty()) {
        GDALAllRegister();
        dir = std::make_unique<TempDir>();
        struct Variant {
            const char* name;
            int delay;
            fieldgen::LogLayout layout;
        };
        const Variant variants[] = {{"standard", 12, {}},
                                    {"lonlat", 12, {true, true, false}},
                                    {"unusual", 12, {false, true, true}},
                                    {"no_time", 0, {false, false, false}}};
        // Variants with the same delay get identical simulator options; they differ only in the
        // layout they are written with.
        for (const Variant& v : variants) {
            fieldgen::LogOptions options;
            options.records = 6000;
            options.seed = 4;
            options.delaySeconds = v.delay;
            SimulatedLog log{dir->file(std::string(v.name) + ".shp"), fieldgen::simulateLog(options),
                             v.delay};
            const std::string why =
                fieldgen::writeLog(log.records, v.layout, log.path, dir->file(std::string(v.name) + ".csv"));
            if (!why.empty()) throw std::runtime_error(why);
            logs.emplace(v.name, std::move(log));
        }
    }
    // An unknown name throws std::out_of_range instead of adding an empty log.
    return logs.at(which);
}

}  // namespace tarvel::test
