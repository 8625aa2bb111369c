#pragma once
// Fixed-seed samples of pairs of distinct points, for statistics over all
// pairs of a sample too large to visit every pair.
#include <cstdint>

namespace tarvel::geostat {

// A small, fast generator (splitmix64) with a fixed sequence per seed.
class PairGenerator {
public:
    explicit PairGenerator(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n) for n >= 1.
    std::int64_t below(std::int64_t n) {
        return static_cast<std::int64_t>(
            (static_cast<unsigned __int128>(next()) * static_cast<std::uint64_t>(n)) >> 64);
    }
    // A pair i != j, uniform over the ordered pairs of n >= 2 points.
    void pair(std::int64_t n, std::int64_t& i, std::int64_t& j) {
        i = below(n);
        j = below(n - 1);
        if (j >= i) ++j;
    }

private:
    std::uint64_t state_;
};

// Seed of the generator for chunk c of a sample drawn with seed s.
inline std::uint64_t chunkSeed(std::uint64_t s, std::int64_t c) {
    return s * 0x100000001B3ull + static_cast<std::uint64_t>(c) * 0x9E3779B97F4A7C15ull + 1;
}

}  // namespace tarvel::geostat
