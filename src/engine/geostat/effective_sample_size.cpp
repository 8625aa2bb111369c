/*
 * Averages the model's correlation over pairs of points and turns that mean into a count of
 * independent values. The points and the model are checked first; then the number of points
 * decides whether all pairs are visited or a random draw of them. Either way the chunks run in
 * parallel, each writing its own slot of a shared vector, and the slots are summed in order
 * afterwards.
 */
#include "engine/geostat/effective_sample_size.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/geostat/chunked_work.h"
#include "engine/geostat/pair_sample.h"
#include "engine/geostat/sample_checks.h"

namespace tarvel::geostat {

Outcome<EffectiveSampleSize> effectiveSampleSize(std::span<const double> x, std::span<const double> y,
                                                 const VariogramModel& model,
                                                 const EffectiveSampleSizeOptions& options) {
    using Result = Outcome<EffectiveSampleSize>;
    if (const Outcome<Done> sample = checkSample(x, y, {}); !sample) return Result::failure(sample.reason());
    // A model with only a nugget passes: with psill 0 the correlations are 0 and ne comes out as
    // n.
    if (!std::isfinite(model.nugget) || !std::isfinite(model.psill) || !std::isfinite(model.range) ||
        model.nugget < 0 || model.psill < 0 || !(model.range > 0) || !(model.sill() > 0))
        return Result::failure("The variogram model has no positive sill.");

    const auto n = static_cast<std::int64_t>(x.size());
    const double c = model.psill, sill = model.sill();
    // c (1 - gamma_s / c) = c (1 - unitStructure) = c unitCorrelation; pairs
    // of distinct points at one place take its limit c.
    auto rho = [&](std::size_t i, std::size_t j) {
        const double d = std::hypot(x[i] - x[j], y[i] - y[j]);
        return c * model.unitCorrelation(d) / sill;
    };

    EffectiveSampleSize e;
    e.sampled = n > options.exactPointLimit;
    std::vector<double> partial;
    double pairs = 0;
    if (!e.sampled) {
        constexpr std::int64_t rowsPerChunk = 32;
        partial.assign(static_cast<std::size_t>(chunkCount(n, rowsPerChunk)), 0.0);
        // Row i has n - 1 - i pairs, so early chunks cost more than late ones; threads claim
        // chunks as they become free, which evens this out.
        forEachChunk(n, rowsPerChunk, [&](std::int64_t ch, std::int64_t begin, std::int64_t end) {
            double s = 0;
            for (std::int64_t i = begin; i < end; ++i)
                for (std::int64_t j = i + 1; j < n; ++j)
                    s += rho(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            partial[static_cast<std::size_t>(ch)] = s;
        });
        pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
    } else {
        constexpr std::int64_t pairsPerChunk = 1 << 16;
        // At least one draw, so the mean below does not divide by 0.
        const std::int64_t total = std::max<std::int64_t>(1, options.samplePairs);
        partial.assign(static_cast<std::size_t>(chunkCount(total, pairsPerChunk)), 0.0);
        forEachChunk(total, pairsPerChunk, [&](std::int64_t ch, std::int64_t begin, std::int64_t end) {
            PairGenerator gen(chunkSeed(options.seed, ch));
            double s = 0;
            for (std::int64_t k = begin; k < end; ++k) {
                std::int64_t i, j;
                gen.pair(n, i, j);
                s += rho(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            }
            partial[static_cast<std::size_t>(ch)] = s;
        });
        pairs = static_cast<double>(total);
    }
    double sum = 0;
    for (double s : partial) sum += s;
    e.meanCorrelation = sum / pairs;

    const double N = static_cast<double>(n);
    // For 100 points and a mean correlation of 0.1 this is 10000 / (100 + 990), about 9.2.
    const double ne = N * N / (N + N * (N - 1) * e.meanCorrelation);
    if (!std::isfinite(ne)) return Result::failure("The effective sample size is not a number.");
    // A mean correlation near 1 gives a value near 1, and a slightly negative one a value above n;
    // the corrected tests refuse both.
    e.ne = std::clamp(ne, 2.0, N);
    return Result::success(e);
}

}  // namespace tarvel::geostat
