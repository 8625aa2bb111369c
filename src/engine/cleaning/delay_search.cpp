// The flow delay search: the shift of the yields along the log (by its
// clock) that makes the yields most alike between neighbouring places,
// measured by Moran's I, and whether it beats no shift by more than the
// scatter between stretches of the log.
#include "engine/cleaning/delay_search.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "engine/cleaning/point_grid.h"
#include "engine/geostat/chunked_work.h"

namespace tarvel::cleaning {
namespace {

// Neighbours of one sampled record for the score: records of other passes
// (a record's own track moves with it and tells nothing about the shift).
constexpr int kScoreNeighbours = 8;
constexpr int kCandidates = 40;
constexpr std::size_t kBlocks = 20;

struct YieldBand {
    double low, high;
};

// Surges and the yields of stops would rule the score: only yields within 4
// robust standard deviations of the median take part.
YieldBand scoredYieldBand(const RunState& run) {
    const double headerMin = run.param(FilterId::Header, "min_yield");
    YieldBand band{headerMin, INFINITY};
    std::vector<double> positive;
    const std::size_t every = std::max<std::size_t>(1, run.n / 200000);
    for (std::size_t i = 0; i < run.n; i += every)
        if (run.alive(i) && run.in.yield[i] > headerMin) positive.push_back(run.in.yield[i]);
    double median = NAN, mad = NAN;
    medianAndMad(std::move(positive), median, mad);
    if (mad > 0)
        band.low = std::max(band.low, median - 4 * 1.4826 * mad), band.high = median + 4 * 1.4826 * mad;
    return band;
}

// Records that can take part: still in, with a place and a time, and far
// enough inside their pass that every shift tried takes their yield from
// the same pass, past its filling (the ends of passes would pair the
// filling of one pass with the end of the next at the headland).
struct Candidates {
    std::vector<double> x, y;
    std::vector<long> index;  // the record of each candidate
};

Candidates innerRecords(const RunState& run, double margin) {
    const std::vector<double>& t = run.clock();
    std::vector<std::uint8_t> inner(run.n, 0);
    for (std::size_t begin = 0; begin < run.n;) {
        std::size_t end = begin + 1;
        while (end < run.n && run.pass[end] == run.pass[begin]) ++end;
        if (run.stretch[begin] >= 0) {
            const double t0 = t[begin], t1 = t[end - 1];
            for (std::size_t i = begin; i < end; ++i) inner[i] = t[i] - t0 >= margin && t1 - t[i] >= margin;
        }
        begin = end;
    }
    Candidates c;
    // Room for every record (pages not filled are never touched).
    c.x.reserve(run.n), c.y.reserve(run.n), c.index.reserve(run.n);
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && inner[i] && run.stretch[i] >= 0 && std::isfinite(run.in.x[i]) &&
            std::isfinite(run.in.y[i])) {
            c.x.push_back(run.in.x[i]);
            c.y.push_back(run.in.y[i]);
            c.index.push_back(static_cast<long>(i));
        }
    return c;
}

// An even sample of the candidates and, for each, its nearest neighbours
// that are not of its own track within `window` records (those move
// together with every shift).
struct ScoreSample {
    std::vector<long> who;  // the record of each sampled candidate
    std::vector<long> nb;   // kScoreNeighbours per sampled record, -1 padded
};

ScoreSample sampleWithNeighbours(const Candidates& c, std::size_t sampled, long window) {
    const PointGrid grid = PointGrid::forNearest(c.x, c.y);
    const double stride = static_cast<double>(c.index.size()) / static_cast<double>(sampled);
    ScoreSample s;
    s.who.resize(sampled);
    s.nb.assign(sampled * kScoreNeighbours, -1);
    geostat::forEachChunk(static_cast<std::int64_t>(sampled), 4096,
                          [&](std::int64_t, std::int64_t b, std::int64_t e) {
                              std::vector<PointGrid::Near> found;
                              for (std::int64_t q = b; q < e; ++q) {
                                  const auto k = static_cast<std::size_t>(static_cast<double>(q) * stride);
                                  const auto row = static_cast<std::size_t>(q);
                                  s.who[row] = c.index[k];
                                  grid.nearest(k, kCandidates, found);
                                  int kept = 0;
                                  for (const PointGrid::Near& f : found) {
                                      const long j = c.index[static_cast<std::size_t>(f.index)];
                                      if (std::labs(j - c.index[k]) <= window) continue;
                                      s.nb[row * kScoreNeighbours + static_cast<std::size_t>(kept)] = j;
                                      if (++kept == kScoreNeighbours) break;
                                  }
                              }
                          });
    return s;
}

// Moran's I (row-standardised weights) of the shifted yields over the
// sampled records and their neighbours, for each whole second; the same
// score in blocks of the sample (stretches of the log, so of the field), to
// tell whether the best shift beats no shift by more than the scatter
// between blocks.
struct ShiftScores {
    std::vector<double> score;       // per shift
    std::vector<double> blockScore;  // per shift, `blocks` each
    std::size_t blocks = 1;
};

ShiftScores scoreShifts(const RunState& run, const ScoreSample& sample, const YieldBand& band, double minS,
                        int shifts, double tolerance) {
    const std::size_t sampled = sample.who.size();
    ShiftScores out;
    out.score.assign(static_cast<std::size_t>(shifts), NAN);
    out.blocks = std::clamp<std::size_t>(sampled / 200, 1, kBlocks);
    const std::size_t blocks = out.blocks;
    out.blockScore.assign(static_cast<std::size_t>(shifts) * blocks, NAN);
    geostat::forEachChunk(shifts, 1, [&](std::int64_t c, std::int64_t, std::int64_t) {
        // Each thread scores a few shifts: its list of sources keeps its room.
        thread_local std::vector<long> shiftSrc;
        sourcesFor(run, minS + static_cast<double>(c), tolerance, shiftSrc);
        auto value = [&](long i) -> double {
            const long s = shiftSrc[static_cast<std::size_t>(i)];
            if (s < 0) return NAN;
            const double v = run.in.yield[static_cast<std::size_t>(s)];
            return std::isfinite(v) && v > band.low && v < band.high ? v : NAN;
        };
        double sum = 0;
        long count = 0;
        for (std::size_t s = 0; s < sampled; ++s)
            if (const double v = value(sample.who[s]); std::isfinite(v)) sum += v, ++count;
        if (count < 10) return;
        const double mean = sum / static_cast<double>(count);
        std::vector<double> cross(blocks, 0.0), squares(blocks, 0.0);
        for (std::size_t s = 0; s < sampled; ++s) {
            const std::size_t block = s * blocks / sampled;
            const double v = value(sample.who[s]);
            if (!std::isfinite(v)) continue;
            double lag = 0;
            int links = 0;
            for (int k = 0; k < kScoreNeighbours; ++k) {
                const long j = sample.nb[s * kScoreNeighbours + static_cast<std::size_t>(k)];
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
            if (squares[b] > 0)
                out.blockScore[static_cast<std::size_t>(c) * blocks + b] = cross[b] / squares[b];
        }
        if (allSquares > 0) out.score[static_cast<std::size_t>(c)] = allCross / allSquares;
    });
    return out;
}

int highestScore(const std::vector<double>& score) {
    int best = -1;
    for (std::size_t c = 0; c < score.size(); ++c)
        if (std::isfinite(score[c]) && (best < 0 || score[c] > score[static_cast<std::size_t>(best)]))
            best = static_cast<int>(c);
    return best;
}

// A best shift that beats the shortest one by less than twice the standard
// error of the difference (from the blocks) is not told apart from it: a
// field whose yields change little over the distances the shifts move them
// gives no delay. Returns the best shift kept, or 0 with a note.
int toldApartFromShortest(const ShiftScores& s, int best, double minS, std::vector<std::string>& notes) {
    if (best <= 0 || s.blocks < 5) return best;
    const std::size_t blocks = s.blocks;
    std::vector<double> gain;
    for (std::size_t b = 0; b < blocks; ++b) {
        const double at = s.blockScore[static_cast<std::size_t>(best) * blocks + b], none = s.blockScore[b];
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
    if (meanGain > 2 * standardError) return best;
    notes.push_back("Moran's I at a shift of " + plainText(minS + best) + " s is not told apart from " +
                    plainText(minS) + " s (a gain of " + plainText(std::round(meanGain * 1e4) / 1e4) +
                    ", standard error " + plainText(std::round(standardError * 1e4) / 1e4) +
                    "): the flow delay is taken as " + plainText(minS) + " s.");
    return 0;
}

// The peak between whole seconds: the vertex of the parabola through the
// best score and its two neighbours.
double refinedPeak(const std::vector<double>& score, int best) {
    double peak = best;
    if (best > 0 && static_cast<std::size_t>(best) + 1 < score.size()) {
        const double a = score[static_cast<std::size_t>(best) - 1], b = score[static_cast<std::size_t>(best)],
                     c = score[static_cast<std::size_t>(best) + 1];
        const double curvature = a - 2 * b + c;
        if (std::isfinite(a) && std::isfinite(c) && curvature < 0)
            peak = best + std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
    }
    return peak;
}

}  // namespace

void sourcesFor(const RunState& run, double shift, double tolerance, std::vector<long>& src) {
    const std::vector<double>& t = run.clock();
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
            steps.push_back(run.clock()[i] - run.clock()[i - 1]);
    const double m = quantile(std::move(steps), 0.5);
    return std::isfinite(m) && m > 0 ? m : 1.0;
}

DelaySearch searchDelay(const RunState& run, double step) {
    DelaySearch out;
    const double minS = run.param(FilterId::Delay, "min_s");
    const double maxS = std::max(minS, run.param(FilterId::Delay, "max_s"));
    const auto sampleSize = static_cast<std::size_t>(run.param(FilterId::Delay, "sample"));
    const YieldBand band = scoredYieldBand(run);
    const Candidates candidates = innerRecords(run, maxS + 5 * step);
    out.candidates = candidates.index.size();
    if (out.candidates < 50) return out;
    out.sampled = std::min(out.candidates, sampleSize);
    const long window = static_cast<long>(std::ceil(maxS / step)) + 10;
    const ScoreSample sample = sampleWithNeighbours(candidates, out.sampled, window);
    const int shifts = static_cast<int>(std::floor(maxS - minS)) + 1;
    const ShiftScores scores = scoreShifts(run, sample, band, minS, shifts, 0.5 * step);
    out.score = scores.score;
    out.best = highestScore(out.score);
    if (out.best < 0) return out;
    out.best = toldApartFromShortest(scores, out.best, minS, out.notes);
    out.peak = refinedPeak(out.score, out.best);
    return out;
}

}  // namespace tarvel::cleaning
