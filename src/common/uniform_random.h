#pragma once
// Uniform generators on [0, 1). UniformGenerator starts from one fixed
// state and is never reseeded, so a fresh generator always repeats the same
// sequence. nextUniform() draws from the one process-wide generator.
#include <cstdint>

namespace tarvel {

class UniformGenerator {
public:
    float next();

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// The process-wide generator (shared by every caller, thread-safe).
float nextUniform();

}  // namespace tarvel
