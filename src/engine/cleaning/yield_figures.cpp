#include <cmath>
#include <memory>
#include <span>

#include "engine/cleaning/point_grid.h"
#include "engine/cleaning/run_state.h"
#include "engine/geostat/chunked_work.h"
#include "engine/geostat/morans_i.h"

namespace tarvel::cleaning {

YieldFigures yieldFigures(const CleanInput& in, const std::vector<double>& values,
                          const std::vector<std::uint8_t>* use) {
    std::vector<double> x, y, z;
    // Room for every record (pages not filled are never touched).
    x.reserve(values.size()), y.reserve(values.size()), z.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (use != nullptr && !(*use)[i]) continue;
        if (!std::isfinite(values[i]) || !std::isfinite(in.x[i]) || !std::isfinite(in.y[i])) continue;
        x.push_back(in.x[i]);
        y.push_back(in.y[i]);
        z.push_back(values[i]);
    }
    YieldFigures f;
    f.count = static_cast<long>(z.size());
    f.mean = f.sd = f.cv = f.moranI = NAN;
    if (z.empty()) return f;
    double sum = 0;
    for (double d : z) sum += d;
    f.mean = sum / static_cast<double>(z.size());
    if (z.size() >= 2) {
        double ss = 0;
        for (double d : z) ss += (d - f.mean) * (d - f.mean);
        f.sd = std::sqrt(ss / static_cast<double>(z.size() - 1));
        if (f.mean != 0) f.cv = f.sd / f.mean;
    }
    // The 8 nearest neighbours of each point, found in a grid of buckets.
    constexpr std::size_t k = 8;
    // Left unset until each chunk writes its rows: the fresh block's pages
    // are first touched on the threads that fill them.
    std::unique_ptr<std::int64_t[]> nb;
    const std::size_t links = z.size() > k ? z.size() * k : 0;
    if (links > 0) {
        nb = std::make_unique_for_overwrite<std::int64_t[]>(links);
        const PointGrid grid = PointGrid::forNearest(x, y);
        geostat::forEachChunk(
            static_cast<std::int64_t>(z.size()), 1 << 14, [&](std::int64_t, std::int64_t b, std::int64_t e) {
                std::vector<PointGrid::Near> found;
                for (auto i = static_cast<std::size_t>(b); i < static_cast<std::size_t>(e); ++i) {
                    grid.nearest(i, k, found);
                    for (std::size_t r = 0; r < k; ++r) nb[i * k + r] = found[r].index;
                }
            });
    }
    const auto moran =
        geostat::moransI(x, y, z, std::span<const std::int64_t>(nb.get(), links), static_cast<int>(k));
    if (moran.ok()) f.moranI = moran->I;
    return f;
}

}  // namespace tarvel::cleaning
