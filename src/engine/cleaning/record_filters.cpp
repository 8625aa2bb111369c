// The filters that judge each record by its own values (and those of the
// record its yield came from): position, header, pass ends, speed, swath,
// moisture and the global yield distribution.
#include <algorithm>
#include <cmath>

#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {
namespace {

// The values of the records still in.
std::vector<double> aliveValues(const RunState& run, const std::vector<double>& values) {
    std::vector<double> v;
    v.reserve(run.n);
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && std::isfinite(values[i])) v.push_back(values[i]);
    return v;
}

bool outside(double v, double low, double high) { return std::isfinite(v) && (v < low || v > high); }

}  // namespace

void addMixedNeighbours(const RunState& run, std::vector<std::size_t>& doomed, long reach) {
    if (reach <= 0) return;
    std::vector<std::uint8_t> mark(run.n, 0);
    for (std::size_t i : doomed) mark[i] = 1;
    const std::vector<std::size_t> first = doomed;
    for (std::size_t i : first)
        for (long k = -reach; k <= reach; ++k) {
            const long j = static_cast<long>(i) + k;
            if (j < 0 || j >= static_cast<long>(run.n)) continue;
            const auto u = static_cast<std::size_t>(j);
            if (mark[u] || !run.alive(u) || run.pass[u] != run.pass[i]) continue;
            mark[u] = 1;
            doomed.push_back(u);
        }
}

void positionFilter(RunState& run) {
    const CleanInput& in = run.in;
    const double lowQ = run.param(FilterId::Position, "low_pct") / 100.0;
    const double highQ = run.param(FilterId::Position, "high_pct") / 100.0;
    const double margin = run.param(FilterId::Position, "margin_m");
    const std::vector<double> xs = aliveValues(run, in.x), ys = aliveValues(run, in.y);
    const double xLow = quantile(xs, lowQ) - margin, xHigh = quantile(xs, highQ) + margin;
    const double yLow = quantile(ys, lowQ) - margin, yHigh = quantile(ys, highQ) + margin;
    run.report(FilterId::Position).thresholds = {
        {"x_min", xLow}, {"x_max", xHigh}, {"y_min", yLow}, {"y_max", yHigh}};
    std::vector<std::size_t> doomed;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i)) continue;
        const double x = in.x[i], y = in.y[i];
        if (!std::isfinite(x) || !std::isfinite(y) || x < xLow || x > xHigh || y < yLow || y > yHigh)
            doomed.push_back(i);
    }

    // GPS jumps that stay inside the box: a few records off the track,
    // reached by a long step and left by another, after which the track
    // goes on near where it left off.
    const auto longest = static_cast<std::size_t>(run.param(FilterId::Position, "jump_records"));
    auto step = [&](std::size_t a, std::size_t b) {
        return std::hypot(in.x[b] - in.x[a], in.y[b] - in.y[a]);
    };
    std::vector<double> steps;
    const std::size_t stride = std::max<std::size_t>(1, run.n / 200000);
    for (std::size_t i = 1; i < run.n; i += stride)
        if (const double d = step(i - 1, i); std::isfinite(d)) steps.push_back(d);
    const double usualStep = quantile(std::move(steps), 0.5);
    double jump = run.param(FilterId::Position, "jump_m");
    if (!(jump > 0)) jump = std::max(20.0, 10.0 * usualStep);
    run.report(FilterId::Position).thresholds.push_back({"jump_m", jump});
    if (longest > 0 && std::isfinite(usualStep)) {
        for (std::size_t i = 1; i + 1 < run.n; ++i) {
            if (!(step(i - 1, i) > jump)) continue;
            // The first record back on the track, within `longest` records.
            for (std::size_t j = i; j < std::min(run.n - 1, i + longest); ++j) {
                if (!(step(j, j + 1) > jump)) continue;
                const double back = step(i - 1, j + 1);
                if (back <= std::max(jump, 3.0 * usualStep * static_cast<double>(j + 2 - i))) {
                    for (std::size_t k = i; k <= j; ++k) doomed.push_back(k);
                    i = j;
                }
                break;
            }
        }
    }
    for (std::size_t i : doomed) run.remove(i, FilterId::Position);
}

void headerFilter(RunState& run) {
    const double minimum = run.param(FilterId::Header, "min_yield");
    run.report(FilterId::Header).thresholds = {{"min_yield", minimum}};
    // With a work-state column a place whose header was up when it was
    // passed (state 0, off) is removed whatever its yield; a yield at or
    // below the minimum is removed as without one. (The state of the place's
    // own record: the header cuts there; its grain is the corrected yield.)
    const std::vector<double>& state = run.in.workState;
    std::vector<std::size_t> doomed;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i)) continue;
        const double y = run.result.correctedYield[i];
        const bool headerUp = !state.empty() && state[i] == 0;
        if (!std::isfinite(y) || y <= minimum || headerUp) doomed.push_back(i);
    }
    addMixedNeighbours(run, doomed, static_cast<long>(run.param(FilterId::Header, "mixed_records")));
    for (std::size_t i : doomed) run.remove(i, FilterId::Header);
}

void passEndsFilter(RunState& run) {
    const double startS = run.param(FilterId::PassEnds, "start_s");
    const double endS = run.param(FilterId::PassEnds, "end_s");
    run.report(FilterId::PassEnds).thresholds = {{"start_s", startS}, {"end_s", endS}};
    // Without a time column the record-order clock of the delay search (a
    // log in log order), else one record a second.
    const std::vector<double>& clock = run.clock();
    if (!run.hasTime() && clock.empty())
        run.result.notes.push_back("pass_ends: no time column; one record is taken as one second.");
    // Each pass is a run of consecutive records; its first and last records
    // still in mark where it starts and ends.
    std::vector<std::size_t> doomed;
    std::size_t begin = 0;
    while (begin < run.n) {
        std::size_t end = begin + 1;
        while (end < run.n && run.pass[end] == run.pass[begin]) ++end;
        std::size_t first = end, last = end;
        for (std::size_t i = begin; i < end; ++i)
            if (run.alive(i)) {
                if (first == end) first = i;
                last = i;
            }
        if (first != end) {
            // Time of record i in seconds: the log's, or its place in the pass.
            auto at = [&](std::size_t i) { return clock.empty() ? static_cast<double>(i) : clock[i]; };
            const double t0 = at(first), t1 = at(last);
            for (std::size_t i = first; i <= last; ++i) {
                if (!run.alive(i)) continue;
                const double t = at(i);
                // Without time the first record is second 0 of the pass, the
                // fourth second 3: start_s records go.
                if (t - t0 < startS || t1 - t < endS) doomed.push_back(i);
            }
        }
        begin = end;
    }
    for (std::size_t i : doomed) run.remove(i, FilterId::PassEnds);
}

void speedFilter(RunState& run) {
    const CleanInput& in = run.in;
    if (in.speed.empty()) {
        run.result.notes.push_back("speed: no speed column; nothing removed.");
        return;
    }
    const std::vector<double> v = aliveValues(run, in.speed);
    const double qLow = quantile(v, run.param(FilterId::Speed, "low_pct") / 100.0);
    const double qHigh = quantile(v, run.param(FilterId::Speed, "high_pct") / 100.0);
    const double widen = run.param(FilterId::Speed, "widen") * (qHigh - qLow);
    const double low = qLow - widen, high = qHigh + widen;
    const double jump = run.param(FilterId::Speed, "jump");
    run.report(FilterId::Speed).thresholds = {{"low", low}, {"high", high}, {"jump", jump}};
    // A record cut while stopped or at road speed (its own speed outside the
    // limits) spoils the grain its neighbours weigh with it: those go too.
    // Its yield weighed at a stop (the source's speed) spoils that weighing only.
    std::vector<std::size_t> cutOutside, doomed;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i)) continue;
        if (outside(in.speed[i], low, high)) {
            cutOutside.push_back(i);
            continue;
        }
        bool bad = false;
        const long s = run.source(i);
        if (s >= 0 && outside(in.speed[static_cast<std::size_t>(s)], low, high)) bad = true;
        // A jump from the previous record of the same pass.
        if (i > 0 && run.pass[i] == run.pass[i - 1]) {
            const double before = in.speed[i - 1], now = in.speed[i];
            if (std::isfinite(before) && std::isfinite(now) && before > 0 &&
                std::fabs(now - before) / before > jump)
                bad = true;
        }
        if (bad) doomed.push_back(i);
    }
    addMixedNeighbours(run, cutOutside, static_cast<long>(run.param(FilterId::Speed, "mixed_records")));
    for (std::size_t i : cutOutside) run.remove(i, FilterId::Speed);
    for (std::size_t i : doomed) run.remove(i, FilterId::Speed);
}

void swathFilter(RunState& run) {
    const CleanInput& in = run.in;
    if (in.swath.empty()) {
        run.result.notes.push_back("swath: no swath column; nothing removed.");
        return;
    }
    const double usual = quantile(aliveValues(run, in.swath), 0.5);
    const double narrowest = usual * run.param(FilterId::Swath, "min_share");
    run.report(FilterId::Swath).thresholds = {{"usual_m", usual}, {"min_m", narrowest}};
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i)) continue;
        const long s = run.source(i);
        if (in.swath[i] < narrowest || (s >= 0 && in.swath[static_cast<std::size_t>(s)] < narrowest))
            run.remove(i, FilterId::Swath);
    }
}

void moistureFilter(RunState& run) {
    const CleanInput& in = run.in;
    if (in.moisture.empty()) {
        run.result.notes.push_back("moisture: no moisture column; nothing removed.");
        return;
    }
    const std::vector<double> v = aliveValues(run, in.moisture);
    if (v.size() < 2) return;
    double mean = 0;
    for (double d : v) mean += d;
    mean /= static_cast<double>(v.size());
    double ss = 0;
    for (double d : v) ss += (d - mean) * (d - mean);
    const double sd = std::sqrt(ss / static_cast<double>(v.size() - 1));
    const double k = run.param(FilterId::Moisture, "sd");
    const double low = mean - k * sd, high = mean + k * sd;
    run.report(FilterId::Moisture).thresholds = {{"low", low}, {"high", high}};
    // The moisture read with a yield is that of the grain the yield measured:
    // the reading of the record the yield came from.
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i)) continue;
        const long s = run.source(i);
        const double m = in.moisture[s >= 0 ? static_cast<std::size_t>(s) : i];
        if (outside(m, low, high)) run.remove(i, FilterId::Moisture);
    }
}

void globalFilter(RunState& run) {
    const std::vector<double> v = aliveValues(run, run.result.correctedYield);
    double median = NAN, mad = NAN;
    medianAndMad(v, median, mad);
    const double spread = 1.4826 * mad * run.param(FilterId::Global, "mads");
    const double low = median - spread, high = median + spread;
    run.report(FilterId::Global).thresholds = {
        {"median", median}, {"mad", mad}, {"low", low}, {"high", high}};
    if (!(mad > 0)) {
        run.result.notes.push_back("global: the yields have no spread (MAD 0); nothing removed.");
        return;
    }
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && outside(run.result.correctedYield[i], low, high)) run.remove(i, FilterId::Global);
}

}  // namespace tarvel::cleaning
