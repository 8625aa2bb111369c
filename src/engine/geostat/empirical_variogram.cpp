/*
 * Measures how the squared differences between values vary with the distance between their points.
 * The entry point checks the sample, settles the cutoff and bin width, and hands pairs to one
 * read-only binner, either all of them or a random draw. Chunks run in parallel with a set of bin
 * sums each; these are merged once all chunks are done, and the filled bins become the lags.
 */
#include "engine/geostat/empirical_variogram.h"

#include <algorithm>
#include <cmath>

#include "engine/geostat/chunked_work.h"
#include "engine/geostat/pair_sample.h"
#include "engine/geostat/sample_checks.h"

namespace tarvel::geostat {
namespace {

// Holds raw totals, not means, so that sums from different chunks can simply be added. Merging
// needs the same number of bins on both sides.
struct BinSums {
    std::vector<double> sq, dist;
    std::vector<std::int64_t> count;
    explicit BinSums(int bins) : sq(bins, 0.0), dist(bins, 0.0), count(bins, 0) {}
    void add(const BinSums& o) {
        for (std::size_t b = 0; b < sq.size(); ++b) {
            sq[b] += o.sq[b];
            dist[b] += o.dist[b];
            count[b] += o.count[b];
        }
    }
};

// Refers to the caller's arrays without copying them, so they must outlive it. pair() changes only
// the sums passed in, which lets threads share one instance.
struct Binner {
    std::span<const double> x, y, z;
    double cutoff, width;
    int bins;
    void pair(std::size_t i, std::size_t j, BinSums& s) const {
        const double dx = x[i] - x[j], dy = y[i] - y[j];
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > cutoff) return;
        // With width 10, d = 10 gives bin 0 and d = 10.5 gives bin 1. Distance 0 skips the
        // division, which would be 0 / 0 when all points coincide and the default width is 0.
        int b = d > 0 ? static_cast<int>(std::ceil(d / width)) - 1 : 0;
        // Rounding in d / width can put a pair at the cutoff one past the last bin; the clamp
        // brings it back.
        b = std::clamp(b, 0, bins - 1);
        const double dz = z[i] - z[j];
        s.sq[static_cast<std::size_t>(b)] += dz * dz;
        s.dist[static_cast<std::size_t>(b)] += d;
        ++s.count[static_cast<std::size_t>(b)];
    }
};

}  // namespace

Outcome<EmpiricalVariogram> empiricalVariogram(std::span<const double> x, std::span<const double> y,
                                               std::span<const double> z,
                                               const EmpiricalVariogramOptions& options) {
    using Result = Outcome<EmpiricalVariogram>;
    // The effective sample size calls checkSample with an empty z to check positions alone, so
    // missing values are caught here.
    if (z.empty()) return Result::failure("There are no values.");
    if (const Outcome<Done> sample = checkSample(x, y, z); !sample) return Result::failure(sample.reason());
    if (options.bins < 1) return Result::failure("The variogram needs at least one bin.");

    const auto n = static_cast<std::int64_t>(x.size());
    const auto [minx, maxx] = std::minmax_element(x.begin(), x.end());
    const auto [miny, maxy] = std::minmax_element(y.begin(), y.end());
    const double diagonal = std::hypot(*maxx - *minx, *maxy - *miny);
    // Finite coordinates can still span more than a double holds, as from -1e308 to 1e308.
    if (!std::isfinite(diagonal))
        return Result::failure("The points lie too far apart for their distances to be measured.");
    EmpiricalVariogram v;
    // A 300 by 400 box has a diagonal of 500, so the default cutoff is about 166.7 and each of 15
    // bins about 11.1 wide.
    v.cutoff = options.cutoff > 0 ? options.cutoff : diagonal / 3;
    v.width = v.cutoff / options.bins;
    v.sampled = n > options.exactPointLimit;
    const Binner binner{x, y, z, v.cutoff, v.width, options.bins};

    // Per-chunk sums, added up in chunk order.
    std::vector<BinSums> partial;
    if (!v.sampled) {
        // Rows i of the upper triangle; chunks of rows hold similar pair counts
        // only roughly, which is fine at this size.
        constexpr std::int64_t rowsPerChunk = 64;
        partial.assign(static_cast<std::size_t>(chunkCount(n, rowsPerChunk)), BinSums(options.bins));
        forEachChunk(n, rowsPerChunk, [&](std::int64_t c, std::int64_t begin, std::int64_t end) {
            BinSums& s = partial[static_cast<std::size_t>(c)];
            for (std::int64_t i = begin; i < end; ++i)
                for (std::int64_t j = i + 1; j < n; ++j)
                    binner.pair(static_cast<std::size_t>(i), static_cast<std::size_t>(j), s);
        });
    } else {
        constexpr std::int64_t pairsPerChunk = 1 << 16;
        const std::int64_t total = std::max<std::int64_t>(1, options.samplePairs);
        partial.assign(static_cast<std::size_t>(chunkCount(total, pairsPerChunk)), BinSums(options.bins));
        forEachChunk(total, pairsPerChunk, [&](std::int64_t c, std::int64_t begin, std::int64_t end) {
            BinSums& s = partial[static_cast<std::size_t>(c)];
            // Seeded by chunk number, not by thread, so the same pairs are drawn whichever thread
            // takes the chunk.
            PairGenerator gen(chunkSeed(options.seed, c));
            for (std::int64_t k = begin; k < end; ++k) {
                std::int64_t i, j;
                gen.pair(n, i, j);
                binner.pair(static_cast<std::size_t>(i), static_cast<std::size_t>(j), s);
            }
        });
    }
    BinSums sums(options.bins);
    for (const BinSums& p : partial) sums.add(p);

    for (int b = 0; b < options.bins; ++b) {
        const auto k = static_cast<std::size_t>(b);
        // Skipping empty bins avoids a division by 0, but it means a position in lags is not a bin
        // number.
        if (sums.count[k] == 0) continue;
        const auto np = static_cast<double>(sums.count[k]);
        // Four pairs whose squared differences sum to 24 give a semivariance of 24 / 8 = 3.
        v.lags.push_back(VariogramLag{sums.dist[k] / np, sums.sq[k] / (2 * np), sums.count[k]});
    }
    if (v.lags.empty()) return Result::failure("No pair of points lies within the variogram's cutoff.");
    return Result::success(std::move(v));
}

}  // namespace tarvel::geostat
