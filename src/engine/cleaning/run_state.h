#pragma once
// The state one cleaning run hands from filter to filter: the input, the
// result being filled, which records are still in, and what the log's
// order says (ordered time stretches, passes).
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "engine/cleaning/filter_settings.h"

namespace tarvel::cleaning {

struct RunState {
    const CleanInput& in;
    const CleaningSettings& settings;
    CleanResult& result;
    std::size_t n = 0;

    // stretch[i]: the ordered stretch of the log record i belongs to (time
    // strictly increasing inside one); -1 where the record has no time. All
    // records are one stretch when there is no time column.
    std::vector<int> stretch;
    // pass[i]: the pass of record i (from the pass column, or found from
    // time gaps and heading reversals), numbered in log order.
    std::vector<int> pass;
    // Without a time column, for a log in log order: each record's place in
    // the log times the logging interval (s), the clock the delay search
    // runs on. Empty otherwise.
    std::vector<double> orderClock;
    double usualSwath = NAN;  // metres
    double medianStep = NAN;  // metres between consecutive records of a pass

    RunState(const CleanInput& input, const CleaningSettings& s, CleanResult& r)
        : in(input), settings(s), result(r), n(input.size()) {}

    bool alive(std::size_t i) const { return result.keep[i] != 0; }
    void remove(std::size_t i, FilterId id) {
        if (!result.keep[i]) return;
        result.keep[i] = 0;
        result.reason[i] = static_cast<std::int8_t>(id);
        ++result.filters[static_cast<std::size_t>(id)].removed;
    }
    double param(FilterId id, const char* name) const { return settings[id].value(name); }
    FilterReport& report(FilterId id) { return result.filters[static_cast<std::size_t>(id)]; }
    bool hasTime() const { return !in.time.empty(); }
    // The log's clock: the time column, else the record-order clock (empty
    // when there is neither).
    const std::vector<double>& clock() const { return in.time.empty() ? orderClock : in.time; }
    // The record whose logged values describe place i's grain (itself
    // without a delay); -1 when none.
    long source(std::size_t i) const { return result.yieldSource[i]; }
};

// The q-quantile (0..1) of the finite values, by linear interpolation
// between order statistics (R's type 7); NaN when there are none.
double quantile(std::vector<double> values, double q);
// Median and MAD (unscaled) of the finite values; NaN when there are none.
void medianAndMad(std::vector<double> values, double& median, double& mad);

// The ordered stretches of the log, with notes on times that do not parse,
// go backwards or repeat.
void findStretches(RunState& run);
// Passes from the pass column, else from time gaps, heading reversals and
// jumps of position; breaks at every stretch boundary too.
void findPasses(RunState& run);
// The usual swath in metres: the median of the swath column, else the
// median spacing of neighbouring passes.
void findUsualSwath(RunState& run);

// The elevator mixes the grain of a few seconds: the records still in of
// the same pass within `reach` records of a doomed one weighed some of its
// grain. Adds them to `doomed` (each record once).
void addMixedNeighbours(const RunState& run, std::vector<std::size_t>& doomed, long reach);

void positionFilter(RunState& run);
void delayFilter(RunState& run);
void headerFilter(RunState& run);
void passEndsFilter(RunState& run);
void speedFilter(RunState& run);
void swathFilter(RunState& run);
void moistureFilter(RunState& run);
void overlapFilter(RunState& run);
void globalFilter(RunState& run);
void localFilter(RunState& run);

// Count, mean, SD, CV and Moran's I (8 nearest neighbours) of values[i] over
// the records where use[i] is set and value and position are finite.
YieldFigures yieldFigures(const CleanInput& in, const std::vector<double>& values,
                          const std::vector<std::uint8_t>* use);

}  // namespace tarvel::cleaning
