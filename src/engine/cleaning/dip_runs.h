#pragma once
// Short runs of low yields along the pass (the header raised for a few
// seconds), told apart from small low patches by the records just before
// and after them in their pass and by the neighbouring passes.
#include <cstddef>
#include <vector>

#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {

struct DipSettings {
    // A run is a dip when its mean lies at least this share below the
    // lowest of the two records still in on each side of it in its pass
    // (each of its records a third of the share below them), and this share
    // below the mean yield of the neighbouring passes beside it, on the
    // lower of the two sides. 0: no dips are looked for.
    double share = 0;
    double longestRun = 0;   // records; runs of 2 up to this many are judged
    double besideReach = 0;  // m across the pass: the records beside a run
    std::size_t fewestBeside = 5;
};

// The records still in that lie in a dip or at its edges, in log order.
// The run may hold records the header and local filters removed; records
// other filters removed are passed over (at most 4 of them among the run
// and its two records on each side).
std::vector<std::size_t> alongPassDips(const RunState& run, const DipSettings& settings);

}  // namespace tarvel::cleaning
