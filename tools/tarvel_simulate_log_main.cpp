// tarvel-simulate-log OUT.shp TRUTH.csv [--records N] [--seed S] [--delay D]
//                     [--patches P] [--lonlat] [--no-time-pass] [--no-time] [--unusual-names]
//                     [--no-time-glitches]
// Writes a simulated 1 Hz yield log with labelled artefacts and its truth.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gdal.h>

#include "fieldgen/log_writer.h"

int main(int argc, char** argv) {
    using namespace tarvel::fieldgen;
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: tarvel-simulate-log OUT.shp TRUTH.csv [--records N] [--seed S] [--delay D]\n"
            "       [--patches P] [--lonlat] [--no-time-pass] [--no-time] [--unusual-names]\n"
            "       [--no-time-glitches]\n"
            "  --patches P  real patches 15-45 m across of up to +-P %% of the mean yield (default 0)\n");
        return 2;
    }
    LogOptions options;
    LogLayout layout;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> long long {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return std::strtoll(argv[++i], nullptr, 10);
        };
        if (a == "--records") options.records = static_cast<std::size_t>(value());
        else if (a == "--seed") options.seed = static_cast<std::uint64_t>(value());
        else if (a == "--delay") options.delaySeconds = static_cast<int>(value());
        else if (a == "--patches") options.patchStrength = static_cast<double>(value()) / 100.0;
        else if (a == "--lonlat") layout.lonLat = true;
        else if (a == "--no-time") layout.time = false;
        else if (a == "--no-time-pass") layout.timeAndPass = false;
        else if (a == "--unusual-names") layout.unusualNames = true;
        else if (a == "--no-time-glitches") options.timeGlitches = false;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    GDALAllRegister();
    const std::string why = writeLog(simulateLog(options), layout, argv[1], argv[2]);
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}
