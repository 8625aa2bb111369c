/*
 * Spreads fixed-size chunks of an index range over a small pool of threads that claim the next
 * chunk from a shared atomic counter, so a slow chunk holds up only one thread.
 */
#include "engine/geostat/chunked_work.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/run_workers.h"

namespace tarvel::geostat {

unsigned workerCount() {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(hw, 1u, 16u);
}

void forEachChunk(std::int64_t n, std::int64_t chunkSize,
                  const std::function<void(std::int64_t, std::int64_t, std::int64_t)>& work) {
    const std::int64_t chunks = chunkCount(n, chunkSize);
    if (chunks == 0) return;
    std::atomic<std::int64_t> next{0};
    const auto threads = static_cast<unsigned>(std::min<std::int64_t>(workerCount(), chunks));
    runWorkers(threads, [&](unsigned) {
        for (std::int64_t c = next++; c < chunks; c = next++) {
            const std::int64_t begin = c * chunkSize;
            work(c, begin, std::min(n, begin + chunkSize));
        }
    });
}

}  // namespace tarvel::geostat
