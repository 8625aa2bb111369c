#include "engine/geostat/morans_i.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/geostat/chunked_work.h"
#include "engine/geostat/kd_tree.h"
#include "engine/geostat/sample_checks.h"

namespace tarvel::geostat {

namespace {

// What keeps Moran's I of these values with k neighbours a point from
// being worked out.
Outcome<Done> moranInputProblem(std::span<const double> x, std::span<const double> y,
                                std::span<const double> z, int k) {
    if (z.empty()) return Outcome<Done>::failure("There are no values.");
    if (const Outcome<Done> sample = checkSample(x, y, z); !sample) return sample;
    if (k < 1) return Outcome<Done>::failure("Moran's I needs at least one neighbour per point.");
    // A point is not its own neighbour, so k = 8 needs at least 9 points for every row to be
    // filled.
    if (static_cast<std::int64_t>(x.size()) <= k)
        return Outcome<Done>::failure("Moran's I needs more points than neighbours per point.");
    return Outcome<Done>::success({});
}

}  // namespace

Outcome<MoranResult> moransI(std::span<const double> x, std::span<const double> y, std::span<const double> z,
                             int k) {
    using Result = Outcome<MoranResult>;
    if (const Outcome<Done> input = moranInputProblem(x, y, z, k); !input)
        return Result::failure(input.reason());
    const auto n = static_cast<std::int64_t>(x.size());

    const KdTree tree(x, y);
    const auto kk = static_cast<std::size_t>(k);
    std::vector<std::int64_t> nb(static_cast<std::size_t>(n) * kk);
    // Point i writes only slots i * k to i * k + k - 1, so chunks share the table without locking.
    forEachChunk(n, 1 << 14, [&](std::int64_t, std::int64_t begin, std::int64_t end) {
        std::vector<Neighbour> found;
        for (std::int64_t i = begin; i < end; ++i) {
            // Excluding i drops the point itself, yet another point at the same place still counts
            // as a neighbour at distance 0.
            tree.knn(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], k, found,
                     static_cast<long>(i));
            for (std::size_t r = 0; r < kk; ++r) nb[static_cast<std::size_t>(i) * kk + r] = found[r].index;
        }
    });
    return moransI(x, y, z, nb, k);
}

Outcome<MoranResult> moransI(std::span<const double> x, std::span<const double> y, std::span<const double> z,
                             std::span<const std::int64_t> nb, int k) {
    using Result = Outcome<MoranResult>;
    if (const Outcome<Done> input = moranInputProblem(x, y, z, k); !input)
        return Result::failure(input.reason());
    const auto n = static_cast<std::int64_t>(x.size());
    const auto kk = static_cast<std::size_t>(k);
    // The entries index z and the table itself directly, so each must lie in 0 to n - 1.
    if (nb.size() != static_cast<std::size_t>(n) * kk)
        return Result::failure("Moran's I needs k neighbours for every point.");
    // Every point has exactly k neighbours (n > k), so each row of weights
    // sums to 1 and S0 = n.
    constexpr std::int64_t chunk = 1 << 14;

    double mean = 0;
    for (double v : z) mean += v;
    mean /= static_cast<double>(n);

    // Per chunk: the cross-product sum, sum z^2, sum z^4 and the number of
    // mutual neighbour links; added up in chunk order.
    struct Sums {
        double cross = 0, m2 = 0, m4 = 0;
        std::int64_t mutual = 0;
    };
    // One slot per chunk keeps chunks from writing to the same sums, and adding them in a fixed
    // order keeps rounding independent of which chunk finishes first.
    std::vector<Sums> partial(static_cast<std::size_t>(chunkCount(n, chunk)));
    forEachChunk(n, chunk, [&](std::int64_t c, std::int64_t begin, std::int64_t end) {
        Sums& s = partial[static_cast<std::size_t>(c)];
        for (std::int64_t i = begin; i < end; ++i) {
            const double zi = z[static_cast<std::size_t>(i)] - mean;
            double lag = 0;
            const std::int64_t* row = &nb[static_cast<std::size_t>(i) * kk];
            for (std::size_t r = 0; r < kk; ++r) {
                const std::int64_t j = row[r];
                lag += z[static_cast<std::size_t>(j)] - mean;
                const std::int64_t* back = &nb[static_cast<std::size_t>(j) * kk];
                // A mutual pair is met once from each end, so it adds 2 to the count.
                if (std::find(back, back + kk, i) != back + kk) ++s.mutual;
            }
            s.cross += zi * lag / static_cast<double>(k);
            s.m2 += zi * zi;
            s.m4 += zi * zi * zi * zi;
        }
    });
    Sums t;
    for (const Sums& s : partial) {
        t.cross += s.cross;
        t.m2 += s.m2;
        t.m4 += s.m4;
        t.mutual += s.mutual;
    }
    std::vector<std::int32_t> inDegree(static_cast<std::size_t>(n), 0);
    for (std::int64_t j : nb) ++inDegree[static_cast<std::size_t>(j)];

    const double N = static_cast<double>(n), K = static_cast<double>(k);
    const double S0 = N;
    // S1 = 1/2 sum_ij (w_ij + w_ji)^2: a mutual link gives (2/k)^2 to each of
    // its two ordered pairs, a one-way link (1/k)^2 to each.
    const double links = N * K;
    // Counted by directed link, a mutual one brings 4 / k^2 and a one-way one 2 / k^2. With n = 4,
    // k = 1 and 2 mutual links this is 0.5 * (2 * 4 + 2 * 2) = 6.
    const double S1 =
        0.5 * (static_cast<double>(t.mutual) * 4.0 + (links - static_cast<double>(t.mutual)) * 2.0) / (K * K);
    double S2 = 0;
    for (std::int32_t d : inDegree) {
        // Row sum 1 plus column sum d / k; with k = 8, a point listed by 12 others gives 2.5,
        // squared 6.25.
        const double s = 1.0 + d / K;
        S2 += s * s;
    }

    MoranResult r;
    r.I = (N / S0) * t.cross / t.m2;
    r.expectation = -1.0 / (N - 1);
    // m2 and m4 are sums, not means, so one factor N remains in the kurtosis.
    const double kurt = N * t.m4 / (t.m2 * t.m2);
    const double S02 = S0 * S0;
    // Up to the division below, v is the second moment of I; the variance follows by subtracting
    // the squared expectation.
    double v = N * ((N * N - 3 * N + 3) * S1 - N * S2 + 3 * S02);
    v -= kurt * (N * (N - 1) * S1 - 2 * N * S2 + 6 * S02);
    v /= (N - 1) * (N - 2) * (N - 3) * S02;
    r.variance = v - r.expectation * r.expectation;
    if (!(r.variance > 0) || !std::isfinite(r.I))
        return Result::failure("Moran's I has no variance for these points.");
    r.z = (r.I - r.expectation) / std::sqrt(r.variance);
    // z = 0 gives 0.5, and a negative z gives more than 0.5.
    r.p = 0.5 * std::erfc(r.z / std::sqrt(2.0));
    return Result::success(r);
}

}  // namespace tarvel::geostat
