#pragma once
// A combine's yield log with every artefact a cleaning must find, each
// labelled: 1 Hz records on serpentine passes in metres (a UTM zone), the
// logged yield computed as a yield monitor does (the grain flow reaches the
// sensor `delay` seconds after it was cut, is spread over a few seconds by
// the elevator, and is divided by the speed and swath of the moment it is
// logged). The truth holds for each record the yield that grew where it
// stands and the artefact that spoils it, if any.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::fieldgen {

// What spoils a record (the first that applies), or Good.
enum class Artefact : int {
    Good,
    GpsJump,       // its position is far off
    HeaderUp,      // nothing was cut there (header raised)
    NoYield,       // its grain reached the sensor after the pass ended: no yield for this place
    Fill,          // start of a pass: the elevator is filling
    Emptying,      // end of a pass: the combine slows while the grain of this place is weighed
    Stop,          // the combine all but stopped (here or when this place's grain was weighed)
    RoadSpeed,     // far too fast (here or when weighed)
    PartialSwath,  // the header cut part of its width
    Moisture,      // the moisture sensor misread the grain of this place
    Overlap,       // most of its footprint was harvested before
    Surge,         // a flow surge far above the field's yields
    Spike,         // a short flow glitch well off the neighbouring yields
};
inline constexpr int kArtefactCount = 13;
std::string_view artefactName(Artefact a);

struct LogRecord {
    double x = 0, y = 0;  // metres (UTM zone 15 N)
    std::string time;     // "YYYY-MM-DD hh:mm:ss"
    int pass = 0;
    double speedKmh = 0;
    double swathFt = 0;
    double moisture = 0;   // %
    double heading = 0;    // degrees clockwise from north
    double yield = 0;      // logged dry yield, t/ha
    double trueYield = 0;  // what grew at (x, y), t/ha
    Artefact artefact = Artefact::Good;
};

struct LogOptions {
    std::size_t records = 6000;
    std::uint64_t seed = 1;
    int delaySeconds = 12;
    bool timeGlitches = true;  // a few repeated, backward and unreadable times
    // Real patches of the field on top of the soil pattern: round patches
    // 15-45 m across, each raising or lowering the yield by up to this share
    // of the field's mean at its centre (0: none; 0.35: up to +-35 %).
    double patchStrength = 0;
};

// The whole log, records in log order. Depends on the options only.
std::vector<LogRecord> simulateLog(const LogOptions& options);

// The UTM zone the records' metres are in.
inline constexpr int kLogEpsg = 32615;

}  // namespace tarvel::fieldgen
