#pragma once
// The search of the flow delay: Moran's I of the yields moved by each whole
// second of shift, scored on a sample of records against their neighbours
// in other passes, and whether the best shift is told apart from none.
#include <string>
#include <vector>

#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {

// The record logged `shift` seconds after record i in the same ordered
// stretch (within `tolerance`), for every record; -1 where none.
void sourcesFor(const RunState& run, double shift, double tolerance, std::vector<long>& src);

// The usual step of the log's clock between consecutive records of one
// stretch (1 when there is none).
double medianTimeStep(const RunState& run);

struct DelaySearch {
    std::vector<double> score;  // Moran's I per shift, index = shift in s from min_s; NaN unscored
    int best = -1;              // index of the shift chosen; -1 when none could be scored
    double peak = NAN;          // best refined between whole seconds (index units)
    std::size_t sampled = 0, candidates = 0;  // records scored, of the records that could be
    std::vector<std::string> notes;
};

// Scores every shift from min_s to max_s on the records still in. Fewer
// than 50 records that can take part leave `score` empty.
DelaySearch searchDelay(const RunState& run, double step);

}  // namespace tarvel::cleaning
