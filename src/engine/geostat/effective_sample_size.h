#pragma once
// Effective sample size of an autocorrelated sample under a fitted
// variogram model: n_e = n^2 / (n + n (n - 1) rho_bar), where rho_bar is the
// mean over pairs of distinct points of the model's correlation
// rho(d) = c (1 - gamma_s(d) / c) / (c0 + c), with c0 the nugget, c the
// partial sill and gamma_s the structured part (c times the unit structure).
// That is the count of independent values whose mean has the variance of
// the sample's mean. rho_bar is exact over all pairs up to exactPointLimit
// points, else the mean over samplePairs pairs of distinct points drawn
// uniformly with a fixed seed. n_e is clamped to [2, n].
#include <cstdint>
#include <span>

#include "engine/geostat/outcome.h"
#include "engine/geostat/variogram_model.h"

namespace tarvel::geostat {

struct EffectiveSampleSize {
    double ne = 0;
    double meanCorrelation = 0;  // rho_bar
    bool sampled = false;        // true when rho_bar came from a sample of pairs
};

struct EffectiveSampleSizeOptions {
    std::int64_t exactPointLimit = 2000;
    std::int64_t samplePairs = 1'000'000;
    std::uint64_t seed = 0xE55'5EED;
};

// Fails with a reason on unusable points (sample_checks.h) or a model with
// a sill that is not positive or parameters that are not finite.
Outcome<EffectiveSampleSize> effectiveSampleSize(std::span<const double> x, std::span<const double> y,
                                                 const VariogramModel& model,
                                                 const EffectiveSampleSizeOptions& options = {});

}  // namespace tarvel::geostat
