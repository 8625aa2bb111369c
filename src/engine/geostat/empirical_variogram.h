#pragma once
// The empirical (sample) variogram: the semivariance of pairs of points
// binned by their distance, as gstat's variogram() bins them by default.
//
// Bins: 15 of equal width up to the cutoff, by default a third of the
// diagonal of the points' bounding box; a pair at distance d > 0 falls in
// bin ceil(d / width) - 1 (upper bounds included), a pair at distance 0 in
// the first bin, and pairs beyond the cutoff in none. Per bin: the number of
// pairs N_h, their mean distance and the semivariance sum((z_i - z_j)^2) /
// (2 N_h). Bins without pairs are left out.
//
// Up to exactPointLimit points every pair is visited. Beyond, the bins are
// estimated from samplePairs pairs of distinct points drawn uniformly with
// a fixed seed (with replacement), so a large field gives the same variogram
// on every run; N_h is then the number of sampled pairs in the bin, which
// keeps its share of all pairs, so weights proportional to it are unchanged.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geostat/outcome.h"

namespace tarvel::geostat {

struct VariogramLag {
    double distance;     // mean distance of the bin's pairs
    double gamma;        // semivariance
    std::int64_t pairs;  // N_h
};

struct EmpiricalVariogram {
    std::vector<VariogramLag> lags;  // by increasing distance
    double cutoff = 0;
    double width = 0;
    bool sampled = false;  // true when the pairs were a sample
};

struct EmpiricalVariogramOptions {
    double cutoff = 0;  // 0: a third of the bounding box diagonal
    int bins = 15;
    std::int64_t exactPointLimit = 3000;
    std::int64_t samplePairs = 4'000'000;
    std::uint64_t seed = 0x5EED'7A41;
};

// Fails with a reason on an unusable sample (see checkSample), a bin
// count below 1, or when no pair lies within the cutoff.
Outcome<EmpiricalVariogram> empiricalVariogram(std::span<const double> x, std::span<const double> y,
                                               std::span<const double> z,
                                               const EmpiricalVariogramOptions& options = {});

}  // namespace tarvel::geostat
