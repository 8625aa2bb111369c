#pragma once
// A guard for tests that put a named pipe where a file belongs: should
// anything still wait on a pipe after the patience, the watchdog opens it
// for writing, again and again, so the waiting reader gets an end of file.
// A fault then fails its test instead of hanging the suite.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvel::test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos,
                          std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // True once the patience ran out before the guard was dropped.
    bool fired() const;

    // Opens the pipe's writing end without waiting: true when nobody holds
    // it open for reading (the open then fails), so nothing waits on it.
    static bool nobodyReads(const std::string& fifo);

private:
    void watch(std::chrono::milliseconds patience);

    std::vector<std::string> fifos_;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace tarvel::test
