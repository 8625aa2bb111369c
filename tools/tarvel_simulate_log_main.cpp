// tarvel-simulate-log OUT.shp TRUTH.csv [--records N] [--seed S] [--delay D]
//                     [--patches P] [--lonlat] [--no-time-pass] [--no-time] [--unusual-names]
//                     [--no-time-glitches]
// Writes a simulated 1 Hz yield log with labelled artefacts and its truth.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gdal.h>

#include "fieldgen/log_writer.h"
#include "tarvel_version.h"

namespace {

// Options not given keep the defaults of LogOptions and LogLayout, so the defaults quoted in this
// text must be changed together with those.
const char* const kUsage =
    "usage: tarvel-simulate-log OUT.shp TRUTH.csv [--records N] [--seed S] [--delay D] [--patches P]\n"
    "                           [--lonlat] [--no-time-pass] [--no-time] [--unusual-names]\n"
    "                           [--no-time-glitches]\n"
    "\n"
    "Writes OUT.shp (with .shx, .dbf, .prj, .cpg), a simulated 1 Hz yield log of\n"
    "serpentine passes with every artefact a cleaning looks for, and TRUTH.csv,\n"
    "which labels each record (record,artefact,true_yield,logged_yield).\n"
    "\n"
    "Options:\n"
    "  --records N         records in the log (default 6000)\n"
    "  --seed S            random seed, a whole number (default 1)\n"
    "  --delay D           the flow delay in seconds: the monitor weighs at second t\n"
    "                      the grain cut at t - D (default 12)\n"
    "  --patches P         real yield patches 15-45 m across of up to +-P % of the\n"
    "                      mean yield, with steep edges (default 0: none)\n"
    "  --lonlat            WGS 84 longitude/latitude (default UTM zone 15 N metres)\n"
    "  --no-time-pass      no time and no pass column\n"
    "  --no-time           no time column (the pass column kept)\n"
    "  --unusual-names     column names no recogniser knows\n"
    "  --no-time-glitches  no repeated, backward or unreadable times\n"
    "  --help              print this text and exit (also -h)\n"
    "  --version           print the program's name and version and exit\n"
    "\n"
    "Exit status: 0 written, 1 a file could not be written, 2 a bad command line.\n";

}  // namespace

// Works in two passes over the arguments: the first answers help and version, the second fills the
// options and the layout. Only after both is anything simulated or written, so a bad option leaves
// no output behind.
int main(int argc, char** argv) {
    using namespace tarvel::fieldgen;
    // Starts at the first argument, so --help works without the two paths and beside an unknown
    // option. If both --help and --version are given, the earlier one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("tarvel-simulate-log %s\n", tarvel::kVersionText);
            return 0;
        }
    }
    // The program name and the two paths make three; the paths must come first, as options are
    // read from index 3 on.
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    LogOptions options;
    LogLayout layout;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves the loop's own index past it, so
        // it must be called exactly once per option. With --records at i = 3 it reads argv[4] and
        // leaves i at 4, and the loop goes on at 5. A missing value ends the program with status 2
        // from inside the lambda.
        auto value = [&]() -> long long {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return std::strtoll(argv[++i], nullptr, 10);
        };
        // Options that change the simulated data go to options, those that change only how it is
        // written go to layout. The patch strength is given in percent and stored as a fraction:
        // --patches 20 becomes 0.2. A repeated option overrides its earlier value.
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
    // GDAL finds no format driver until they are registered, so this has to come before the log is
    // written.
    GDALAllRegister();
    // The simulation sees only the options and the layout reaches the writer alone, so the same
    // seed simulates the same log whether or not --lonlat or --no-time is given.
    const std::string why = writeLog(simulateLog(options), layout, argv[1], argv[2]);
    // An empty string means success; otherwise it is the reason, shown as it stands.
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}
