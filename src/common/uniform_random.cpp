#include "common/uniform_random.h"

#include <cstdint>
#include <mutex>

namespace tarvel {

namespace {
// 64-bit linear congruential generator (Knuth's MMIX constants); the top 24
// bits give a float that is exactly representable and always below 1.
std::uint64_t state = 0x2545F4914F6CDD1DULL;
std::mutex stateMutex;
}  // namespace

float nextUniform() {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(state >> 40) * (1.0f / 16777216.0f);
}

}  // namespace tarvel
