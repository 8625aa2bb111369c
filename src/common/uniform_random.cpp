#include "common/uniform_random.h"

#include <mutex>

namespace tarvel {

// 64-bit linear congruential generator (Knuth's MMIX constants); the top 24
// bits give a float that is exactly representable and always below 1.
float UniformGenerator::next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(state_ >> 40) * (1.0f / 16777216.0f);
}

namespace {
UniformGenerator processGenerator;
std::mutex processGeneratorMutex;
}  // namespace

float nextUniform() {
    std::lock_guard<std::mutex> lock(processGeneratorMutex);
    return processGenerator.next();
}

}  // namespace tarvel
