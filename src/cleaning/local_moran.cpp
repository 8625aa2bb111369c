#include "cleaning/local_moran.h"

#include <cmath>

#include "geostat/chunked_work.h"

namespace tarvel::cleaning {

LocalMoran localMoran(const PointGrid& grid, const std::vector<double>& v) {
    const std::size_t n = v.size();
    LocalMoran out;
    out.I.assign(n, NAN);
    out.z.assign(n, NAN);
    // The variance below divides by (N - 1)(N - 2).
    if (n < 3) return out;
    double mean = 0;
    for (double d : v) mean += d;
    mean /= static_cast<double>(n);
    double m2 = 0, m4 = 0;
    for (double d : v) {
        const double c = (d - mean) * (d - mean);
        m2 += c;
        m4 += c * c;
    }
    m2 /= static_cast<double>(n);
    m4 /= static_cast<double>(n);
    // Equal values have no spread to divide by; the negated test also catches NaN.
    if (!(m2 > 0)) return out;
    const double N = static_cast<double>(n);
    const double b2 = m4 / (m2 * m2);
    const double expectation = -1.0 / (N - 1);
    // Each step writes only its own point's entries and reads shared sums that no longer change.
    geostat::forEachChunk(static_cast<std::int64_t>(n), 4096, [&](std::int64_t, std::int64_t b, std::int64_t e) {
        for (std::int64_t s = b; s < e; ++s) {
            const auto i = static_cast<std::size_t>(s);
            double lag = 0;
            long count = 0;
            grid.forNeighbours(i, [&](std::size_t j) {
                lag += v[j] - mean;
                ++count;
            });
            if (count == 0) continue;
            const double K = static_cast<double>(count);
            const double I = (v[i] - mean) / m2 * lag / K;
            // Row-standardised: sum w = 1, sum w^2 = 1/K, sum over k != h of w_k w_h = 1 - 1/K.
            const double wi2 = 1.0 / K;
            const double variance = wi2 * (N - b2) / (N - 1) + (1.0 - wi2) * (2.0 * b2 - N) / ((N - 1) * (N - 2)) -
                                    expectation * expectation;
            out.I[i] = I;
            if (variance > 0) out.z[i] = (I - expectation) / std::sqrt(variance);
        }
    });
    return out;
}

std::vector<double> localMoranZ(const PointGrid& grid, const std::vector<double>& values) {
    return localMoran(grid, values).z;
}

}  // namespace tarvel::cleaning
