#pragma once
// A clock for a log without a time column: when its records are in log
// order (consecutive records about one speed x interval apart), the place
// of each record in the log times the logging interval; and the unit of
// the speed column the steps and the clock show.
#include <string>

#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {

struct OrderClock {
    bool inOrder = false;
    double interval = 1;       // s between records
    double usualStep = 0;      // m between consecutive records
    std::string intervalFrom;  // how the interval was found, for the note
};

// Judges the records still in: in log order when the median step between
// consecutive records is at most 3 times the median distance to the nearest
// record, and at least 60 % of the steps (divided by the speed, where there
// is a speed column) lie within half and twice their median. The interval
// comes from the steps and the speed column (its unit the one of km/h, m/s
// and mph that makes it closest to a whole number of seconds), else 1 s.
OrderClock recordOrderClock(const RunState& run);

// The unit of the speed column: the median of step / clock time / speed
// over consecutive records of a pass (metres per second per speed unit)
// matched to km/h, m/s or mph within 20 %; empty when none fits or there
// is no speed column or clock.
std::string speedUnitOf(const RunState& run);

}  // namespace tarvel::cleaning
