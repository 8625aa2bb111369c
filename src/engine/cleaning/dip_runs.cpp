// Dips along the pass: the header raised for a few seconds leaves a short
// run of low yields (the elevator spreads the missing grain over the
// seconds around it, so the run's edges are only partly low). Judged
// against its neighbourhood such a run looks like a small low patch, since
// the neighbours include the run itself; judged against the records just
// before and after it in its pass and against the neighbouring passes at
// its place it stands out. A real low patch either falls off gradually
// along the pass (its shoulders are low too) or reaches the passes beside
// it.
#include "engine/cleaning/dip_runs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/cleaning/local_trend.h"
#include "engine/cleaning/point_grid.h"

namespace tarvel::cleaning {

namespace {

// The records of one pass the test walks along, in log order: those still
// in, and those the header and local filters removed (the low floor of a
// dip is often removed already; its edges are what is left).
std::vector<std::vector<std::size_t>> passSequences(const RunState& run) {
    std::vector<std::vector<std::size_t>> passes;
    const std::vector<double>& v = run.result.correctedYield;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!std::isfinite(v[i]) || !std::isfinite(run.in.x[i]) || !std::isfinite(run.in.y[i])) continue;
        const std::int8_t why = run.result.reason[i];
        const bool removedAsLow = why == static_cast<std::int8_t>(FilterId::Header) ||
                                  why == static_cast<std::int8_t>(FilterId::Local);
        if (!run.alive(i) && !removedAsLow) continue;
        if (passes.empty() || run.pass[passes.back().back()] != run.pass[i]) passes.emplace_back();
        passes.back().push_back(i);
    }
    return passes;
}

// What the neighbouring passes expect at each record: the local plane of
// the records still in within `radius` that belong to other passes;
// worked out when first asked for, NaN with fewer than `fewest` of them.
class CrossPassExpectation {
public:
    CrossPassExpectation(const RunState& run, double radius, std::size_t fewest)
        : run_(run), radius_(radius), fewest_(fewest), slot_(run.n, kNone) {
        for (std::size_t i = 0; i < run.n; ++i)
            if (run.alive(i) && std::isfinite(run.result.correctedYield[i]) && std::isfinite(run.in.x[i]) &&
                std::isfinite(run.in.y[i])) {
                slot_[i] = record_.size();
                record_.push_back(i);
                x_.push_back(run.in.x[i]);
                y_.push_back(run.in.y[i]);
            }
        expected_.assign(record_.size(), NAN);
        known_.assign(record_.size(), 0);
        if (!record_.empty()) grid_.emplace(x_, y_, radius);
    }

    double at(std::size_t i) {
        const std::size_t s = slot_[i];
        if (s == kNone) return NAN;
        if (known_[s]) return expected_[s];
        known_[s] = 1;
        around_.clear();
        grid_->forNeighbours(s, [&](std::size_t k) {
            const std::size_t j = record_[k];
            if (run_.pass[j] == run_.pass[i]) return;
            around_.push_back({x_[k] - x_[s], y_[k] - y_[s], run_.result.correctedYield[j]});
        });
        if (around_.size() >= std::max<std::size_t>(fewest_, 3))
            expected_[s] = localTrend(around_, radius_).expected;
        return expected_[s];
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const RunState& run_;
    double radius_;
    std::size_t fewest_;
    std::vector<std::size_t> slot_;    // by record: its place among the records still in
    std::vector<std::size_t> record_;  // by place: the record
    std::vector<double> x_, y_, expected_;
    std::vector<std::uint8_t> known_;
    std::optional<PointGrid> grid_;
    std::vector<Neighbour2> around_;
};

}  // namespace

std::vector<std::size_t> alongPassDips(const RunState& run, const DipSettings& settings) {
    std::vector<std::size_t> dips;
    const double share = settings.share;
    const auto longest = static_cast<std::size_t>(settings.longestRun);
    if (!(share > 0) || longest < 2 || !(settings.crossRadius > 0)) return dips;
    const std::vector<double>& v = run.result.correctedYield;
    CrossPassExpectation cross(run, settings.crossRadius, settings.fewestNeighbours);
    std::vector<std::uint8_t> marked(run.n, 0);
    for (const std::vector<std::size_t>& seq : passSequences(run)) {
        const std::size_t m = seq.size();
        for (std::size_t a = 2; a < m; ++a)
            for (std::size_t length = 2; length <= longest && a + length + 1 < m; ++length) {
                const std::size_t end = a + length;  // one past the run
                // Two records on each side, still in, and few records
                // missing between them (a pass end, a stop).
                if (seq[end + 1] - seq[a - 2] > length + 7) break;
                const std::size_t shoulders[] = {seq[a - 2], seq[a - 1], seq[end], seq[end + 1]};
                double level = INFINITY;
                bool usable = true;
                for (const std::size_t s : shoulders) {
                    usable &= run.alive(s);
                    level = std::min(level, v[s]);
                }
                if (!usable || !(level > 0)) continue;
                // Every record of the run low, the run as a whole lower by
                // the share than the lowest shoulder ...
                double sum = 0;
                bool allLow = true;
                for (std::size_t k = a; k < end; ++k) {
                    sum += v[seq[k]];
                    allLow &= v[seq[k]] <= level * (1 - share / 3);
                }
                const double runMean = sum / static_cast<double>(length);
                if (!allLow || runMean > level * (1 - share)) continue;
                // ... and than the neighbouring passes at its place.
                double expected = 0;
                long count = 0;
                for (std::size_t k = a; k < end; ++k) {
                    if (!run.alive(seq[k])) continue;
                    const double e = cross.at(seq[k]);
                    if (!std::isfinite(e)) {
                        count = -1;
                        break;
                    }
                    expected += e;
                    ++count;
                }
                if (count <= 0 || runMean > expected / static_cast<double>(count) * (1 - share)) continue;
                for (std::size_t k = a; k < end; ++k)
                    if (run.alive(seq[k])) marked[seq[k]] = 1;
            }
    }
    for (std::size_t i = 0; i < run.n; ++i)
        if (marked[i]) dips.push_back(i);
    return dips;
}

}  // namespace tarvel::cleaning
