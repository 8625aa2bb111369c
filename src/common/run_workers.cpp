/*
 * Spreads one task over several threads and the caller, holding back any exception until every
 * worker has finished.
 */
#include "common/run_workers.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvel {

void runWorkers(unsigned count, const std::function<void(unsigned)>& task) {
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto guarded = [&](unsigned w) {
        try {
            task(w);
        } catch (...) {
            // Kept, not swallowed: the first is rethrown on the calling thread below.
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<unsigned> notStarted;
    for (unsigned w = 1; w < count; ++w) {
        try {
            threads.emplace_back(guarded, w);
        } catch (const std::system_error&) {
            notStarted.push_back(w);
        }
    }
    guarded(0);
    // These run one after another on the calling thread, so a task must not wait for another
    // worker's progress.
    for (unsigned w : notStarted) guarded(w);
    // Joining precedes the rethrow: leaving with a joinable std::thread would call std::terminate.
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tarvel
