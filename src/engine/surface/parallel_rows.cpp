#include "engine/surface/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>

#include "common/run_workers.h"

namespace tarvel::surface {

namespace {

// The cores this thread may run on: all of the machine's, unless the
// program was bound to some (a batch's row to its share of the cores).
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void forEachRow(int rows, const std::function<void(int row)>& rowTask, const Progress& progress) {
    if (rows <= 0) return;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<bool> stop{false};
    const unsigned workers = std::min<unsigned>(usableCores(), static_cast<unsigned>(rows));
    bool cancelled = false;
    runWorkers(workers, [&](unsigned w) {
        int reported = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            const int row = next.fetch_add(1, std::memory_order_relaxed);
            if (row >= rows) break;
            try {
                rowTask(row);
            } catch (...) {
                stop = true;
                throw;
            }
            const int done = finished.fetch_add(1, std::memory_order_relaxed) + 1;
            // Only the calling thread talks to the progress callback.
            if (w == 0 && done - reported >= std::max(1, rows / 200)) {
                reported = done;
                if (!progress.report(static_cast<double>(done) / rows)) {
                    cancelled = true;
                    stop = true;
                }
            }
        }
    });
    if (cancelled) throw Cancelled();
    if (!progress.report(1.0)) throw Cancelled();
}

}  // namespace tarvel::surface
