#pragma once
// Work split over a few threads inside one action.
#include <functional>

namespace tarvel {

// Runs task(w) for w = 0 .. count - 1: worker 0 on the calling thread, the
// others on threads of their own. A thread that cannot be started has its
// task run on the calling thread instead. Returns when all are done; the
// first exception any task threw is then rethrown.
void runWorkers(unsigned count, const std::function<void(unsigned)>& task);

}  // namespace tarvel
