// Local: yields far from those of their neighbours (within a few swath
// widths, the record itself left out): beyond a number of robust local
// standard deviations from what the neighbours expect at the record (a
// plane fitted to them, so that the slope of a real patch's edge is allowed
// for; or, with trend 0, their median), or spatial outliers by local
// Moran's I (significantly negative: a high value among low ones or a low
// among high).
#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <system_error>

#include "engine/cleaning/dip_runs.h"
#include "engine/cleaning/local_moran.h"
#include "engine/cleaning/local_trend.h"
#include "engine/cleaning/point_grid.h"
#include "engine/cleaning/run_state.h"
#include "engine/geostat/chunked_work.h"

namespace tarvel::cleaning {

namespace {

// Spikes along the pass: the elevator mixes a few seconds of grain, so a
// real change of the yield is shared by the records before and after; a
// flow glitch of one record is not. Marks (in `spiked`, by record) the
// records whose relative departure from the mean of the nearest records
// still in before and after them (within 2 records, same pass) exceeds
// `sds` robust SDs of that departure over the log and is the largest of
// its own and its two neighbours' in the log.
std::vector<std::uint8_t> alongPassSpikes(const RunState& run, double sds) {
    std::vector<std::uint8_t> spiked(run.n, 0);
    if (!(sds > 0)) return spiked;
    const std::vector<double>& v = run.result.correctedYield;
    auto usable = [&](std::size_t j) { return run.alive(j) && std::isfinite(v[j]) && v[j] > 0; };
    auto nearest = [&](std::size_t i, long direction) -> long {
        for (long k = 1; k <= 2; ++k) {
            const long j = static_cast<long>(i) + direction * k;
            if (j < 0 || j >= static_cast<long>(run.n)) return -1;
            const auto u = static_cast<std::size_t>(j);
            if (run.pass[u] != run.pass[i]) return -1;
            if (usable(u)) return j;
        }
        return -1;
    };
    std::vector<double> departure(run.n, NAN);
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!usable(i)) continue;
        const long a = nearest(i, -1), b = nearest(i, 1);
        if (a < 0 || b < 0) continue;
        const double around = 0.5 * (v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]);
        departure[i] = v[i] / around - 1;
    }
    double median = NAN, mad = NAN;
    medianAndMad(departure, median, mad);
    if (!(mad > 0)) return spiked;
    const double limit = sds * 1.4826 * mad;
    // A spike makes the records beside it depart the other way, by about
    // half as much: only the largest departure of three in a row counts.
    auto size = [&](long j) {
        return j >= 0 && j < static_cast<long>(run.n) && std::isfinite(departure[static_cast<std::size_t>(j)])
                   ? std::fabs(departure[static_cast<std::size_t>(j)] - median)
                   : 0.0;
    };
    for (std::size_t i = 0; i < run.n; ++i) {
        const double here = size(static_cast<long>(i));
        if (here > limit && here >= size(static_cast<long>(i) - 1) && here >= size(static_cast<long>(i) + 1))
            spiked[i] = 1;
    }
    return spiked;
}

// A dip or bump of the flow (the header raised for a few seconds) is
// spread over the records around it by the elevator: the records of the
// pass within 2 of one judged off its trend go with it when they are off
// the same way by more than `grow` spreads. `standardised` and `judged` by
// position in `index` (the records judged, in log order).
void growAlongPass(const RunState& run, const std::vector<std::size_t>& index,
                   const std::vector<double>& standardised, double grow, std::vector<std::uint8_t>& judged) {
    if (!(grow > 0)) return;
    const std::vector<std::uint8_t> first = judged;
    const std::size_t m = index.size();
    for (std::size_t s = 0; s < m; ++s) {
        if (!first[s]) continue;
        for (std::size_t k = s >= 2 ? s - 2 : 0; k <= std::min(m - 1, s + 2); ++k) {
            const double d = standardised[k];
            if (judged[k] || !std::isfinite(d) || run.pass[index[k]] != run.pass[index[s]]) continue;
            if (index[k] + 2 < index[s] || index[s] + 2 < index[k]) continue;
            if (std::fabs(d) > grow && (d > 0) == (standardised[s] > 0)) judged[k] = 1;
        }
    }
}

}  // namespace

void localFilter(RunState& run) {
    const double radius = run.param(FilterId::Local, "radius_m") > 0
                              ? run.param(FilterId::Local, "radius_m")
                              : run.param(FilterId::Local, "radius_swaths") * run.usualSwath;
    const double mads = run.param(FilterId::Local, "mads");
    const auto fewest = static_cast<std::size_t>(run.param(FilterId::Local, "min_neighbours"));
    const bool useMoran = run.param(FilterId::Local, "moran") >= 0.5;
    const double moranZ = run.param(FilterId::Local, "moran_z");
    const bool byTrend = run.param(FilterId::Local, "trend") >= 0.5;
    run.report(FilterId::Local).thresholds = {{"radius_m", radius}};
    if (useMoran) run.report(FilterId::Local).thresholds.push_back({"moran_z", -moranZ});

    std::vector<double> x, y, v;
    std::vector<std::size_t> index;
    // Room for every record (pages not filled are never touched).
    x.reserve(run.n), y.reserve(run.n), v.reserve(run.n), index.reserve(run.n);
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
    // The spikes along the pass need nothing of the neighbourhoods: they
    // are found beside them.
    std::future<std::vector<std::uint8_t>> spikes;
    const double spikeSds = run.param(FilterId::Local, "spike_sds");
    try {
        spikes = std::async(std::launch::async, [&run, spikeSds] { return alongPassSpikes(run, spikeSds); });
    } catch (const std::system_error&) {
        spikes =
            std::async(std::launch::deferred, [&run, spikeSds] { return alongPassSpikes(run, spikeSds); });
    }
    const PointGrid grid(x, y, radius);
    const MoranMoments moments = moranMoments(v);
    std::vector<std::uint8_t> byMedian(m, 0), byMoran(m, 0);
    std::vector<double> standardised(m, NAN);  // (value - expected) / spread, by the trend
    // One pass over each record's neighbours serves both tests.
    geostat::forEachChunk(
        static_cast<std::int64_t>(m), 2048, [&](std::int64_t, std::int64_t b, std::int64_t e) {
            std::vector<double> near;
            std::vector<Neighbour2> around;
            std::vector<std::uint32_t> found;
            for (std::int64_t s = b; s < e; ++s) {
                const auto i = static_cast<std::size_t>(s);
                near.clear();
                around.clear();
                double sum = 0;
                // The trend needs the offsets, the median the values alone.
                grid.neighbours(i, found);
                if (byTrend)
                    for (const std::uint32_t j : found) around.push_back({x[j] - x[i], y[j] - y[i], v[j]});
                else
                    for (const std::uint32_t j : found) near.push_back(v[j]);
                for (const std::uint32_t j : found) sum += v[j];
                const std::size_t count = byTrend ? around.size() : near.size();
                if (count < fewest) continue;
                if (useMoran) {
                    const double z = localMoranZ(moments, v[i], sum, static_cast<long>(count));
                    if (std::isfinite(z) && z < -moranZ) byMoran[i] = 1;
                }
                if (byTrend) {
                    const LocalTrend t = localTrend(around, radius);
                    if (t.spread > 0) standardised[i] = (v[i] - t.expected) / t.spread;
                    if (std::fabs(standardised[i]) > mads) byMedian[i] = 1;
                    continue;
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
    if (byTrend) growAlongPass(run, index, standardised, run.param(FilterId::Local, "grow_sds"), byMedian);
    const std::vector<std::uint8_t> spiked = spikes.get();
    long moranCount = 0, medianCount = 0, spikeCount = 0;
    for (std::size_t s = 0; s < m; ++s) {
        if (spiked[index[s]]) ++spikeCount;
        else if (byMedian[s]) ++medianCount;
        else if (byMoran[s]) ++moranCount;
        if (spiked[index[s]] || byMedian[s] || byMoran[s]) run.remove(index[s], FilterId::Local);
    }
    // Dips along the pass, judged on what the tests above left.
    const std::vector<std::size_t> dips =
        alongPassDips(run, {run.param(FilterId::Local, "dip_share"),
                            run.param(FilterId::Local, "dip_records"), 1.5 * run.usualSwath, fewest});
    for (const std::size_t i : dips) run.remove(i, FilterId::Local);
    std::string note = "local: ";
    if (spikeCount > 0) note += std::to_string(spikeCount) + " spike(s) along the pass, ";
    if (!dips.empty()) note += std::to_string(dips.size()) + " in dips along the pass, ";
    note += std::to_string(medianCount) +
            (byTrend ? " removed by the local trend and spread" : " removed by the local median and MAD");
    if (useMoran) note += ", " + std::to_string(moranCount) + " more by local Moran's I";
    run.result.notes.push_back(note + ".");
}

}  // namespace tarvel::cleaning
