#pragma once
// Work over [0, n) cut into fixed chunks that a few threads share. Results
// are kept per chunk and combined in chunk order, so sums and random draws
// do not depend on how many threads ran.
#include <cstdint>
#include <functional>

namespace tarvel::geostat {

// Threads for the parallel loops: the hardware's, at most 16.
unsigned workerCount();

// Calls work(chunk, begin, end) once for each chunk of [0, n) of the given
// size (the last may be shorter), spread over workerCount() threads.
void forEachChunk(std::int64_t n, std::int64_t chunkSize,
                  const std::function<void(std::int64_t chunk, std::int64_t begin, std::int64_t end)>& work);

// Number of chunks forEachChunk makes.
inline std::int64_t chunkCount(std::int64_t n, std::int64_t chunkSize) {
    return n <= 0 ? 0 : (n + chunkSize - 1) / chunkSize;
}

}  // namespace tarvel::geostat
