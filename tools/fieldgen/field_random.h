#pragma once
// Reproducible random numbers for the field generator. The engine is
// std::mt19937_64, whose sequence the C++ standard fixes; the distributions
// are written here because the standard library's own distributions may give
// different numbers on different library versions.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace tarvel::fieldgen {

class FieldRandom {
public:
    // One independent sequence for each (seed, stream) pair.
    FieldRandom(std::uint64_t seed, std::uint64_t stream)
        : engine_(mix(seed ^ mix(stream + 0x5851F42D4C957F2DULL))) {}

    // Uniform on [0, 1), 53 random bits.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Whole number in [low, high], both included.
    int integer(int low, int high) {
        return low + static_cast<int>(uniform() * static_cast<double>(high - low + 1));
    }
    // Standard normal by the Box-Muller transform; the second value of each
    // pair is kept for the next call.
    double normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double u1 = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
        const double u2 = uniform();
        const double radius = std::sqrt(-2.0 * std::log(u1));
        const double angle = 2.0 * std::numbers::pi * u2;
        spare_ = radius * std::sin(angle);
        hasSpare_ = true;
        return radius * std::cos(angle);
    }
    double normal(double mean, double sd) { return mean + sd * normal(); }

private:
    // splitmix64 finaliser: spreads neighbouring seeds far apart.
    static std::uint64_t mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }

    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

}  // namespace tarvel::fieldgen
