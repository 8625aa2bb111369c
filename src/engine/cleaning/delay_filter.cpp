// The flow delay: the grain logged at time t was cut where the combine was
// at t - delay. The delay is the shift of the yields along the log (by the
// time column) that makes the yields most alike between neighbouring
// places, measured by Moran's I; the yields are then moved back by it.
#include <algorithm>
#include <cmath>

#include "engine/cleaning/run_state.h"
#include "common/number_text.h"
#include "engine/geostat/chunked_work.h"
#include "engine/geostat/kd_tree.h"

namespace tarvel::cleaning {
namespace {

// Neighbours of one sampled record for the score: records of other passes
// (a record's own track moves with it and tells nothing about the shift).
constexpr int kScoreNeighbours = 8;
constexpr int kCandidates = 40;
constexpr std::size_t kBlocks = 20;

// The record logged `shift` seconds after record i in the same ordered
// stretch (within half a time step), for every record; -1 where none.
void sourcesFor(const RunState& run, double shift, double tolerance, std::vector<long>& src) {
    const std::vector<double>& t = run.in.time;
    src.assign(run.n, -1);
    std::size_t begin = 0;
    while (begin < run.n) {
        std::size_t end = begin + 1;
        while (end < run.n && run.stretch[end] == run.stretch[begin]) ++end;
        if (run.stretch[begin] >= 0) {
            std::size_t j = begin;
            for (std::size_t i = begin; i < end; ++i) {
                const double target = t[i] + shift;
                while (j < end && t[j] < target - tolerance) ++j;
                if (j < end && std::fabs(t[j] - target) <= tolerance) src[i] = static_cast<long>(j);
            }
        }
        begin = end;
    }
}

double medianTimeStep(const RunState& run) {
    std::vector<double> steps;
    const std::size_t stride = std::max<std::size_t>(1, run.n / 100000);
    for (std::size_t i = 1; i < run.n; i += stride)
        if (run.stretch[i] >= 0 && run.stretch[i] == run.stretch[i - 1])
            steps.push_back(run.in.time[i] - run.in.time[i - 1]);
    const double m = quantile(std::move(steps), 0.5);
    return std::isfinite(m) && m > 0 ? m : 1.0;
}

void applyShift(RunState& run, const std::vector<long>& src) {
    CleanResult& r = run.result;
    for (std::size_t i = 0; i < run.n; ++i) {
        r.yieldSource[i] = src[i];
        r.correctedYield[i] = src[i] >= 0 ? run.in.yield[static_cast<std::size_t>(src[i])] : NAN;
    }
}

}  // namespace

void delayFilter(RunState& run) {
    CleanResult& r = run.result;
    if (!run.hasTime()) {
        r.notes.push_back(
            "No time column: no flow delay was searched; the yields stay where they were logged.");
        return;
    }
    const double step = medianTimeStep(run);
    const double tolerance = 0.5 * step;
    if (step < 0.1 || step > 10)
        r.notes.push_back("The records of the time column are usually " + plainText(step) +
                          " apart; the delay is counted in the column's units, taken as seconds.");
    std::vector<long> src;
    const double fixed = run.param(FilterId::Delay, "fixed_s");
    if (fixed >= 0) {
        sourcesFor(run, fixed, tolerance, src);
        applyShift(run, src);
        r.flowDelaySeconds = fixed;
        r.notes.push_back("The flow delay was fixed by hand at " + plainText(fixed) + " s.");
        run.report(FilterId::Delay).thresholds = {{"delay_s", fixed}};
        return;
    }

    const double minS = run.param(FilterId::Delay, "min_s");
    const double maxS = std::max(minS, run.param(FilterId::Delay, "max_s"));
    const auto sampleSize = static_cast<std::size_t>(run.param(FilterId::Delay, "sample"));
    const double headerMin = run.param(FilterId::Header, "min_yield");
    // Surges and the yields of stops would rule the score: only yields
    // within 4 robust standard deviations of the median take part.
    double low = headerMin, high = INFINITY;
    {
        std::vector<double> positive;
        const std::size_t every = std::max<std::size_t>(1, run.n / 200000);
        for (std::size_t i = 0; i < run.n; i += every)
            if (run.alive(i) && run.in.yield[i] > headerMin) positive.push_back(run.in.yield[i]);
        double median = NAN, mad = NAN;
        medianAndMad(std::move(positive), median, mad);
        if (mad > 0) low = std::max(low, median - 4 * 1.4826 * mad), high = median + 4 * 1.4826 * mad;
    }

    // Records that can take part: still in, with a place and a time, and
    // far enough inside their pass that every shift tried takes their yield
    // from the same pass, past its filling (the ends of passes would pair
    // the filling of one pass with the end of the next at the headland).
    const double margin = maxS + 5 * step;
    std::vector<std::uint8_t> inner(run.n, 0);
    for (std::size_t begin = 0; begin < run.n;) {
        std::size_t end = begin + 1;
        while (end < run.n && run.pass[end] == run.pass[begin]) ++end;
        if (run.stretch[begin] >= 0) {
            const double t0 = run.in.time[begin], t1 = run.in.time[end - 1];
            for (std::size_t i = begin; i < end; ++i)
                inner[i] = run.in.time[i] - t0 >= margin && t1 - run.in.time[i] >= margin;
        }
        begin = end;
    }
    std::vector<double> x, y;
    std::vector<long> index;
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && inner[i] && run.stretch[i] >= 0 && std::isfinite(run.in.x[i]) &&
            std::isfinite(run.in.y[i])) {
            x.push_back(run.in.x[i]);
            y.push_back(run.in.y[i]);
            index.push_back(static_cast<long>(i));
        }
    const std::size_t m = index.size();
    if (m < 50) {
        r.notes.push_back("Too few records with a time and a place to search the flow delay; none applied.");
        return;
    }
    const geostat::KdTree tree(x, y);
    const std::size_t sampled = std::min(m, sampleSize);
    const double stride = static_cast<double>(m) / static_cast<double>(sampled);
    // Records of the same track within this many records of each other move
    // together with every shift: they are not neighbours for the score.
    const long window = static_cast<long>(std::ceil(maxS / step)) + 10;
    std::vector<long> who(sampled);
    std::vector<long> nb(sampled * kScoreNeighbours, -1);
    geostat::forEachChunk(
        static_cast<std::int64_t>(sampled), 4096, [&](std::int64_t, std::int64_t b, std::int64_t e) {
            std::vector<geostat::Neighbour> found;
            for (std::int64_t s = b; s < e; ++s) {
                const auto k = static_cast<std::size_t>(static_cast<double>(s) * stride);
                who[static_cast<std::size_t>(s)] = index[k];
                tree.knn(x[k], y[k], kCandidates, found, static_cast<long>(k));
                int kept = 0;
                for (const geostat::Neighbour& f : found) {
                    const long j = index[static_cast<std::size_t>(f.index)];
                    if (std::labs(j - index[k]) <= window) continue;
                    nb[static_cast<std::size_t>(s) * kScoreNeighbours + static_cast<std::size_t>(kept)] = j;
                    if (++kept == kScoreNeighbours) break;
                }
            }
        });

    // Moran's I (row-standardised weights) of the shifted yields over the
    // sampled records and their neighbours, for each whole second.
    const int shifts = static_cast<int>(std::floor(maxS - minS)) + 1;
    std::vector<double> score(static_cast<std::size_t>(shifts), NAN);
    // The same score in blocks of the sample (stretches of the log, so of
    // the field), to tell whether the best shift beats no shift by more
    // than the scatter between blocks.
    const std::size_t blocks = std::clamp<std::size_t>(sampled / 200, 1, kBlocks);
    std::vector<double> blockScore(static_cast<std::size_t>(shifts) * blocks, NAN);
    geostat::forEachChunk(shifts, 1, [&](std::int64_t c, std::int64_t, std::int64_t) {
        std::vector<long> shiftSrc;
        sourcesFor(run, minS + static_cast<double>(c), tolerance, shiftSrc);
        auto value = [&](long i) -> double {
            const long s = shiftSrc[static_cast<std::size_t>(i)];
            if (s < 0) return NAN;
            const double v = run.in.yield[static_cast<std::size_t>(s)];
            return std::isfinite(v) && v > low && v < high ? v : NAN;
        };
        double sum = 0;
        long count = 0;
        for (std::size_t s = 0; s < sampled; ++s)
            if (const double v = value(who[s]); std::isfinite(v)) sum += v, ++count;
        if (count < 10) return;
        const double mean = sum / static_cast<double>(count);
        std::vector<double> cross(blocks, 0.0), squares(blocks, 0.0);
        for (std::size_t s = 0; s < sampled; ++s) {
            const std::size_t block = s * blocks / sampled;
            const double v = value(who[s]);
            if (!std::isfinite(v)) continue;
            double lag = 0;
            int links = 0;
            for (int k = 0; k < kScoreNeighbours; ++k) {
                const long j = nb[s * kScoreNeighbours + static_cast<std::size_t>(k)];
                if (j < 0) break;
                const double w = value(j);
                if (!std::isfinite(w)) continue;
                lag += w - mean;
                ++links;
            }
            if (links == 0) continue;
            cross[block] += (v - mean) * lag / links;
            squares[block] += (v - mean) * (v - mean);
        }
        double allCross = 0, allSquares = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            allCross += cross[b], allSquares += squares[b];
            if (squares[b] > 0) blockScore[static_cast<std::size_t>(c) * blocks + b] = cross[b] / squares[b];
        }
        if (allSquares > 0) score[static_cast<std::size_t>(c)] = allCross / allSquares;
    });

    int best = -1;
    for (int c = 0; c < shifts; ++c)
        if (std::isfinite(score[static_cast<std::size_t>(c)]) &&
            (best < 0 || score[static_cast<std::size_t>(c)] > score[static_cast<std::size_t>(best)]))
            best = c;
    r.delayScores = score;
    if (best < 0) {
        r.notes.push_back(
            "The flow delay could not be scored (no neighbouring passes with yields); none applied.");
        return;
    }
    // A best shift that beats the shortest one by less than twice the
    // standard error of the difference (from the blocks) is not told apart
    // from it: a field whose yields change little over the distances the
    // shifts move them gives no delay, and none is applied.
    if (best > 0 && blocks >= 5) {
        std::vector<double> gain;
        for (std::size_t b = 0; b < blocks; ++b) {
            const double at = blockScore[static_cast<std::size_t>(best) * blocks + b], none = blockScore[b];
            if (std::isfinite(at) && std::isfinite(none)) gain.push_back(at - none);
        }
        double meanGain = 0, spread = 0;
        for (double g : gain) meanGain += g;
        meanGain /= static_cast<double>(std::max<std::size_t>(gain.size(), 1));
        for (double g : gain) spread += (g - meanGain) * (g - meanGain);
        const double standardError =
            gain.size() > 1
                ? std::sqrt(spread / static_cast<double>(gain.size() - 1) / static_cast<double>(gain.size()))
                : INFINITY;
        if (!(meanGain > 2 * standardError)) {
            r.notes.push_back("Moran's I at a shift of " + plainText(minS + best) +
                              " s is not told apart from " + plainText(minS) + " s (a gain of " +
                              plainText(std::round(meanGain * 1e4) / 1e4) + ", standard error " +
                              plainText(std::round(standardError * 1e4) / 1e4) +
                              "): the flow delay is taken as " + plainText(minS) + " s.");
            best = 0;
        }
    }
    // The peak between whole seconds: the vertex of the parabola through the
    // best score and its two neighbours, rounded to the log's time step.
    double peak = best;
    if (best > 0 && best + 1 < shifts) {
        const double a = score[static_cast<std::size_t>(best) - 1], b = score[static_cast<std::size_t>(best)],
                     c = score[static_cast<std::size_t>(best) + 1];
        const double curvature = a - 2 * b + c;
        if (std::isfinite(a) && std::isfinite(c) && curvature < 0)
            peak = best + std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
    }
    const double delay = minS + std::round(peak);
    sourcesFor(run, delay, tolerance, src);
    applyShift(run, src);
    r.flowDelaySeconds = delay;
    r.delaySearched = true;
    run.report(FilterId::Delay).thresholds = {
        {"delay_s", delay}, {"peak_s", minS + peak}, {"moran_i", score[static_cast<std::size_t>(best)]}};
    if (sampled < m)
        r.notes.push_back("The flow delay was searched on " + std::to_string(sampled) + " of " +
                          std::to_string(m) +
                          " records (an even sample) with their neighbours in other passes.");
}

}  // namespace tarvel::cleaning
