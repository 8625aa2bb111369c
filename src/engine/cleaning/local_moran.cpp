/*
 * Takes the moments of all the values once, then scores each point in parallel chunks: it sums the
 * point's neighbours through the grid and hands the sum to localMoranZ. The chunks share only
 * read-only input and write their own points' slots, so they need no lock.
 */
#include "engine/cleaning/local_moran.h"

#include "engine/geostat/chunked_work.h"

namespace tarvel::cleaning {

MoranMoments moranMoments(const std::vector<double>& v) {
    MoranMoments m;
    m.n = static_cast<double>(v.size());
    if (v.empty()) return m;
    for (double d : v) m.mean += d;
    m.mean /= m.n;
    double m4 = 0;
    for (double d : v) {
        const double c = (d - m.mean) * (d - m.mean);
        m.m2 += c;
        m4 += c * c;
    }
    m.m2 /= m.n;
    m4 /= m.n;
    // Kurtosis, 0 when the values do not vary. Values 1, 2, 3 give m2 = 2/3 and m4 = 2/3, so b2 =
    // 1.5.
    m.b2 = m.m2 > 0 ? m4 / (m.m2 * m.m2) : 0;
    return m;
}

LocalMoran localMoran(const PointGrid& grid, const std::vector<double>& v) {
    const std::size_t n = v.size();
    LocalMoran out;
    out.I.assign(n, NAN);
    out.z.assign(n, NAN);
    const MoranMoments m = moranMoments(v);
    // Written as a negation so that a NaN m2 also leaves every result NaN.
    if (n < 3 || !(m.m2 > 0)) return out;
    geostat::forEachChunk(
        static_cast<std::int64_t>(n), 4096, [&](std::int64_t, std::int64_t b, std::int64_t e) {
            for (std::int64_t s = b; s < e; ++s) {
                const auto i = static_cast<std::size_t>(s);
                double sum = 0;
                long count = 0;
                grid.forNeighbours(i, [&](std::size_t j) {
                    sum += v[j];
                    ++count;
                });
                if (count == 0) continue;
                out.I[i] = (v[i] - m.mean) / m.m2 * (sum / static_cast<double>(count) - m.mean);
                out.z[i] = localMoranZ(m, v[i], sum, count);
            }
        });
    return out;
}

}  // namespace tarvel::cleaning
