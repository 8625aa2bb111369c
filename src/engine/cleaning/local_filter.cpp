// Local: yields far from those of their neighbours (within a few swath
// widths, the record itself left out): beyond a number of robust local
// standard deviations (1.4826 local MAD) from the local median, or spatial
// outliers by local Moran's I (significantly negative: a high value among
// low ones or a low among high).
#include <algorithm>
#include <cmath>

#include "engine/cleaning/local_moran.h"
#include "engine/cleaning/point_grid.h"
#include "engine/cleaning/run_state.h"
#include "engine/geostat/chunked_work.h"

namespace tarvel::cleaning {

void localFilter(RunState& run) {
    const double radius = run.param(FilterId::Local, "radius_m") > 0
                              ? run.param(FilterId::Local, "radius_m")
                              : run.param(FilterId::Local, "radius_swaths") * run.usualSwath;
    const double mads = run.param(FilterId::Local, "mads");
    const auto fewest = static_cast<std::size_t>(run.param(FilterId::Local, "min_neighbours"));
    const bool useMoran = run.param(FilterId::Local, "moran") >= 0.5;
    const double moranZ = run.param(FilterId::Local, "moran_z");
    run.report(FilterId::Local).thresholds = {{"radius_m", radius}};
    if (useMoran) run.report(FilterId::Local).thresholds.push_back({"moran_z", -moranZ});

    std::vector<double> x, y, v;
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && std::isfinite(run.result.correctedYield[i]) && std::isfinite(run.in.x[i]) &&
            std::isfinite(run.in.y[i])) {
            x.push_back(run.in.x[i]);
            y.push_back(run.in.y[i]);
            v.push_back(run.result.correctedYield[i]);
            index.push_back(i);
        }
    const std::size_t m = v.size();
    if (m < 3) return;
    const PointGrid grid(x, y, radius);
    const MoranMoments moments = moranMoments(v);
    std::vector<std::uint8_t> byMedian(m, 0), byMoran(m, 0);
    // One pass over each record's neighbours serves both tests.
    geostat::forEachChunk(
        static_cast<std::int64_t>(m), 2048, [&](std::int64_t, std::int64_t b, std::int64_t e) {
            std::vector<double> near;
            for (std::int64_t s = b; s < e; ++s) {
                const auto i = static_cast<std::size_t>(s);
                near.clear();
                double sum = 0;
                grid.forNeighbours(i, [&](std::size_t j) {
                    near.push_back(v[j]);
                    sum += v[j];
                });
                if (near.size() < fewest) continue;
                if (useMoran) {
                    const double z = localMoranZ(moments, v[i], sum, static_cast<long>(near.size()));
                    if (std::isfinite(z) && z < -moranZ) byMoran[i] = 1;
                }
                const auto mid = near.begin() + static_cast<std::ptrdiff_t>(near.size() / 2);
                std::nth_element(near.begin(), mid, near.end());
                const double median = *mid;
                for (double& d : near) d = std::fabs(d - median);
                std::nth_element(near.begin(), mid, near.end());
                const double mad = *mid;
                if (mad > 0 && std::fabs(v[i] - median) > mads * 1.4826 * mad) byMedian[i] = 1;
            }
        });
    long moranCount = 0, medianCount = 0;
    for (std::size_t s = 0; s < m; ++s) {
        if (byMedian[s]) ++medianCount;
        else if (byMoran[s]) ++moranCount;
        if (byMedian[s] || byMoran[s]) run.remove(index[s], FilterId::Local);
    }
    run.result.notes.push_back("local: " + std::to_string(medianCount) +
                               " removed by the local median and MAD, " + std::to_string(moranCount) +
                               " more by local Moran's I.");
}

}  // namespace tarvel::cleaning
