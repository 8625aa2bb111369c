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

#include "engine/cleaning/point_grid.h"
#include "engine/geostat/chunked_work.h"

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

// The records still in of the neighbouring passes beside a run: within
// `reach` across the run's pass and between its first and last record along
// it (a record's step beyond each). A grid of the records still in, asked
// only about the runs the pass's own records already mark as low.
class BesideRuns {
public:
    // longest: the most records a run and its passed-over records span.
    BesideRuns(const RunState& run, double reach, double longest, std::size_t fewest)
        : run_(run), reach_(reach), fewest_(std::max<std::size_t>(fewest, 1)), slot_(run.n, kNone) {
        for (std::size_t i = 0; i < run.n; ++i)
            if (run.alive(i) && std::isfinite(run.result.correctedYield[i]) && std::isfinite(run.in.x[i]) &&
                std::isfinite(run.in.y[i])) {
                slot_[i] = record_.size();
                record_.push_back(i);
                x_.push_back(run.in.x[i]);
                y_.push_back(run.in.y[i]);
            }
        // Queried at a record of the run: far enough to reach the passes
        // beside either end of it.
        const double step = std::isfinite(run.medianStep) && run.medianStep > 0 ? run.medianStep : reach;
        if (!record_.empty()) grid_.emplace(x_, y_, std::hypot(reach, (longest + 1) * step));
    }

    // The mean yield beside the run from record `first` to `last`, on the
    // lower of its two sides (a side counts with 2 records or more; NaN
    // with fewer than `fewest` records beside it on both), asked at
    // `middle`, a record of the run still in.
    double meanBeside(std::size_t first, std::size_t middle, std::size_t last) const {
        const std::size_t s = slot_[middle];
        if (s == kNone) return NAN;
        const double dx = run_.in.x[last] - run_.in.x[first], dy = run_.in.y[last] - run_.in.y[first];
        const double length = std::hypot(dx, dy);
        if (!(length > 0)) return NAN;
        const double ux = dx / length, uy = dy / length;
        const double step = std::isfinite(run_.medianStep) ? run_.medianStep : 0;
        // Along the run, measured from the middle record.
        const double from = (run_.in.x[first] - x_[s]) * ux + (run_.in.y[first] - y_[s]) * uy - step;
        const double to = (run_.in.x[last] - x_[s]) * ux + (run_.in.y[last] - y_[s]) * uy + step;
        double sum[2] = {0, 0};
        std::size_t count[2] = {0, 0};
        grid_->forNeighbours(s, [&](std::size_t k) {
            const std::size_t j = record_[k];
            if (run_.pass[j] == run_.pass[middle]) return;
            const double ox = x_[k] - x_[s], oy = y_[k] - y_[s];
            const double along = ox * ux + oy * uy, across = ox * uy - oy * ux;
            if (along < from || along > to || std::fabs(across) > reach_) return;
            const int side = across > 0 ? 1 : 0;
            sum[side] += run_.result.correctedYield[j];
            ++count[side];
        });
        if (count[0] + count[1] < fewest_) return NAN;
        double lower = INFINITY;
        for (int side = 0; side < 2; ++side)
            if (count[side] >= 2) lower = std::min(lower, sum[side] / static_cast<double>(count[side]));
        return std::isfinite(lower) ? lower : NAN;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const RunState& run_;
    double reach_;
    std::size_t fewest_;
    std::vector<std::size_t> slot_;    // by record: its place among the records still in
    std::vector<std::size_t> record_;  // by place: the record
    std::vector<double> x_, y_;
    std::optional<PointGrid> grid_;
};

}  // namespace

std::vector<std::size_t> alongPassDips(const RunState& run, const DipSettings& settings) {
    std::vector<std::size_t> dips;
    const double share = settings.share;
    const auto longest = static_cast<std::size_t>(settings.longestRun);
    if (!(share > 0) || longest < 2 || !(settings.besideReach > 0)) return dips;
    const std::vector<double>& v = run.result.correctedYield;
    BesideRuns beside(run, settings.besideReach, settings.longestRun + 4, settings.fewestBeside);
    std::vector<std::uint8_t> marked(run.n, 0);
    // Each pass reads and marks only its own records: the passes are judged
    // on several threads, each its own pass's edges.
    const std::vector<std::vector<std::size_t>> passes = passSequences(run);
    std::vector<std::vector<std::size_t>> edges(passes.size());
    geostat::forEachChunk(
        static_cast<std::int64_t>(passes.size()), 1, [&](std::int64_t p, std::int64_t, std::int64_t) {
            const std::vector<std::size_t>& seq = passes[static_cast<std::size_t>(p)];
            std::vector<std::size_t>& edge = edges[static_cast<std::size_t>(p)];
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
                    // ... and than the neighbouring passes beside it.
                    std::size_t middle = seq[a + length / 2];
                    for (std::size_t k = a; k < end && !run.alive(middle); ++k) middle = seq[k];
                    const double besideMean = beside.meanBeside(seq[a], middle, seq[end - 1]);
                    if (!std::isfinite(besideMean) || runMean > besideMean * (1 - share)) continue;
                    for (std::size_t k = a; k < end; ++k)
                        if (run.alive(seq[k])) marked[seq[k]] = 1;
                }
            // The edges of a dip: the elevator mixed part of the raised seconds
            // into the records beside them. A record still in next to a lower
            // one that is gone (in a dip, or removed by the header or local
            // filter) goes too when it lies a third of the share below the
            // lower of the next two records on its other side, all four within
            // 6 records of the log.
            for (std::size_t k = 0; k < m; ++k)
                for (const bool goneBefore : {true, false}) {
                    // gone, i, o1, o2 in the pass's order (or the reverse).
                    if (goneBefore ? (k < 1 || k + 2 >= m) : (k + 1 >= m || k < 2)) continue;
                    const std::size_t i = seq[k];
                    const std::size_t gone = goneBefore ? seq[k - 1] : seq[k + 1];
                    const std::size_t o1 = goneBefore ? seq[k + 1] : seq[k - 1];
                    const std::size_t o2 = goneBefore ? seq[k + 2] : seq[k - 2];
                    if (!run.alive(i) || marked[i] || (run.alive(gone) && !marked[gone]) || !(v[gone] < v[i]))
                        continue;
                    if (!run.alive(o1) || !run.alive(o2) || marked[o1] || marked[o2]) continue;
                    if (std::max(gone, o2) - std::min(gone, o2) > 5) continue;
                    if (v[i] <= std::min(v[o1], v[o2]) * (1 - share / 3)) edge.push_back(i);
                }
        });
    for (const std::vector<std::size_t>& edge : edges)
        for (const std::size_t i : edge) marked[i] = 1;
    for (std::size_t i = 0; i < run.n; ++i)
        if (marked[i]) dips.push_back(i);
    return dips;
}

}  // namespace tarvel::cleaning
