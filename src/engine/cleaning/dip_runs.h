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
    // lowest of the two records still in on each side of it in its pass,
    // and below what the neighbouring passes expect at its records; each
    // of its records lies a third of the share below those records. 0: no
    // dips are looked for.
    double share = 0;
    double longestRun = 0;   // records; runs of 2 up to this many are judged
    double crossRadius = 0;  // m: the neighbouring passes' records within this
    std::size_t fewestNeighbours = 5;
};

// The records still in that lie in a dip, in log order. The run may hold
// records the header and local filters removed; those removed by others
// (pass ends, stops) break it.
std::vector<std::size_t> alongPassDips(const RunState& run, const DipSettings& settings);

}  // namespace tarvel::cleaning
