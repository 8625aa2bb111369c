/*
 * A background thread waits on a condition variable until the destructor sets stopping_ or the
 * patience runs out. In the second case it sets fired_, then opens and closes every pipe for
 * writing about every 20 ms until told to stop. mutex_ guards both flags.
 */
#include "fifo_watchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarvel::test {

// thread_ is declared last, so everything watch() uses exists before the thread starts.
FifoWatchdog::FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds patience)
    : fifos_(std::move(fifos)), thread_([this, patience] { watch(patience); }) {}

FifoWatchdog::~FifoWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

bool FifoWatchdog::fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

bool FifoWatchdog::nobodyReads(const std::string& fifo) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Other errors, such as a missing pipe, give false.
    return errno == ENXIO;
}

void FifoWatchdog::watch(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, patience, [this] { return stopping_; })) return;
    fired_ = true;
    // A reader may open the pipe again after each end of file.
    while (!stop_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; })) {
        for (const std::string& fifo : fifos_) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
}

}  // namespace tarvel::test
