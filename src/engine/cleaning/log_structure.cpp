// What the order of the log says: ordered time stretches, passes, the
// usual swath; and the order statistics the filters share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "engine/cleaning/run_state.h"
#include "common/number_text.h"
#include "engine/geostat/chunked_work.h"
#include "engine/geostat/kd_tree.h"

namespace tarvel::cleaning {

// Interpolates linearly between the two order statistics around rank (n - 1)q, non-finite values
// dropped and q held to 0..1. For 1, 2, 3, 10 and q = 0.5 the rank is 1.5, so the result is 2.5.
// The list is taken by value because the search reorders it. NaN when nothing finite is left.
double quantile(std::vector<double> v, double q) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return !std::isfinite(d); }), v.end());
    if (v.empty()) return NAN;
    const double h = (static_cast<double>(v.size()) - 1) * std::clamp(q, 0.0, 1.0);
    const auto lo = static_cast<std::size_t>(std::floor(h));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(lo), v.end());
    const double a = v[lo];
    if (lo + 1 >= v.size()) return a;
    // After nth_element nothing beyond lo is smaller than a, so the smallest value there is the
    // next order statistic and no full sort is needed.
    const double b = *std::min_element(v.begin() + static_cast<std::ptrdiff_t>(lo) + 1, v.end());
    return a + (h - static_cast<double>(lo)) * (b - a);
}

// The MAD comes back unscaled; alongPassSpikes applies the 1.4826 itself. For 1, 2, 3, 10 the
// median is 2.5, the deviations are 1.5, 0.5, 0.5, 7.5 and the MAD is 1.
void medianAndMad(std::vector<double> v, double& median, double& mad) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return !std::isfinite(d); }), v.end());
    if (v.empty()) {
        median = mad = NAN;
        return;
    }
    median = quantile(v, 0.5);
    for (double& d : v) d = std::fabs(d - median);
    mad = quantile(std::move(v), 0.5);
}

// Numbers the runs of records whose time strictly increases; a record without a finite time gets
// -1, and a log without times is one stretch 0. Times 5, 6, 6, none, 7 give 0, 0, 1, -1, 2. Must
// run before findPasses, which reads these numbers.
void findStretches(RunState& run) {
    run.stretch.assign(run.n, 0);
    if (!run.hasTime()) return;
    const std::vector<double>& t = run.in.time;
    int current = -1;
    double last = NAN;
    long backwards = 0, repeats = 0, missing = 0;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!std::isfinite(t[i])) {
            run.stretch[i] = -1;
            ++missing;
            // Forgetting the last time makes the next timed record open a new stretch, even if its
            // time would continue the old one.
            last = NAN;
            continue;
        }
        if (std::isnan(last)) {
            ++current;
        } else if (t[i] < last) {
            ++backwards;
            ++current;
        } else if (t[i] == last) {
            ++repeats;
            ++current;
        }
        run.stretch[i] = current;
        last = t[i];
    }
    if (missing > 0)
        run.result.notes.push_back(std::to_string(missing) +
                                   " record(s) have no time that parses; passes break there.");
    if (backwards > 0)
        run.result.notes.push_back(
            "The time goes backwards at " + std::to_string(backwards) +
            " record(s); passes break there and the delay search uses only ordered stretches.");
    if (repeats > 0)
        run.result.notes.push_back(
            "The time repeats at " + std::to_string(repeats) +
            " record(s); passes break there and the delay search uses only ordered stretches.");
}

namespace {

// The arguments of atan2 are swapped on purpose: 0 is along +y and angles grow towards +x, as on a
// compass. A step of dx = -1, dy = 0 gives -90, returned as 270.
double bearingDegrees(double dx, double dy) {
    double b = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    return b < 0 ? b + 360.0 : b;
}

// The smaller angle between two directions, 0 to 180: 350 and 10 differ by 340, hence 20.
double turnDegrees(double a, double b) {
    double d = std::fabs(a - b);
    d = std::fmod(d, 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

}  // namespace

// Numbers the passes from 0 in log order. With a pass column, only a change of its value or of the
// stretch starts a new pass; without one, a time gap, a jump in position or a turn does so too.
void findPasses(RunState& run) {
    const CleanInput& in = run.in;
    const std::size_t n = run.n;
    // Median distance between consecutive records of one stretch.
    std::vector<double> steps;
    steps.reserve(std::min<std::size_t>(n, 200000));
    // Thins long logs: 1,000,000 records give a stride of 5. Each sampled step is still between
    // two adjacent records.
    const std::size_t stride = std::max<std::size_t>(1, n / 200000);
    for (std::size_t i = 1; i < n; i += stride)
        if (run.stretch[i] >= 0 && run.stretch[i] == run.stretch[i - 1])
            steps.push_back(std::hypot(in.x[i] - in.x[i - 1], in.y[i] - in.y[i - 1]));
    run.medianStep = quantile(steps, 0.5);
    // A median of 0 would let the smallest jitter count as a step with a direction below.
    if (!std::isfinite(run.medianStep) || run.medianStep <= 0) run.medianStep = 1.0;

    const double gap = run.param(FilterId::PassEnds, "gap_s");
    const double turn = run.param(FilterId::PassEnds, "turn_deg");
    // A median step of 3 m gives 15 m; below 2 m the floor of 10 m holds.
    const double jump = std::max(10.0, 5.0 * run.medianStep);
    const bool passColumn = !in.pass.empty();
    // Per record, on several threads: its travel direction (the heading
    // column's, else the bearing of its step when the step is long enough)
    // and whether anything but a turn breaks the pass before it. Only the
    // turns, which compare with the direction before, are then followed in
    // log order.
    const auto here = std::make_unique_for_overwrite<double[]>(n);
    // Neither array is initialised, so the loop has to write both slots for every record, the
    // first included.
    const auto broken = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    geostat::forEachChunk(
        static_cast<std::int64_t>(n), 1 << 16, [&](std::int64_t, std::int64_t b, std::int64_t e) {
            for (auto i = static_cast<std::size_t>(b); i < static_cast<std::size_t>(e); ++i) {
                bool breaks = false;
                here[i] = in.heading.empty() ? NAN : in.heading[i];
                if (i > 0) {
                    const double dx = in.x[i] - in.x[i - 1], dy = in.y[i] - in.y[i - 1];
                    const double step = std::hypot(dx, dy);
                    // A short step has no reliable direction; the record then keeps NaN and takes
                    // no part in the turn test.
                    if (in.heading.empty() && step > 0.5 * run.medianStep) here[i] = bearingDegrees(dx, dy);
                    // The test for a negative stretch is needed because two neighbouring records
                    // without a time share -1 and would otherwise join up.
                    if (run.stretch[i] < 0 || run.stretch[i] != run.stretch[i - 1]) breaks = true;
                    if (passColumn) {
                        if (!(in.pass[i] == in.pass[i - 1])) breaks = true;
                    } else {
                        if (run.hasTime() && in.time[i] - in.time[i - 1] > gap) breaks = true;
                        if (step > jump) breaks = true;
                    }
                }
                broken[i] = breaks ? 1 : 0;
            }
        });
    run.pass.assign(n, 0);
    int current = 0;
    double heading = NAN;  // travel direction of the previous record
    for (std::size_t i = 0; i < n; ++i) {
        bool breaks = broken[i] != 0;
        if (i > 0 && !passColumn && std::isfinite(here[i]) && std::isfinite(heading) &&
            turnDegrees(here[i], heading) > turn)
            breaks = true;
        if (breaks) {
            ++current;
            // Without this, a first record that has no direction would leave the next one to be
            // compared with the old pass.
            heading = NAN;
        }
        // A record without a direction leaves the last one standing, so a turn is still seen
        // across it.
        if (std::isfinite(here[i])) heading = here[i];
        run.pass[i] = current;
    }
}

// Takes the median width of the records still in, else estimates it from the pass spacing, so
// findPasses must have run. The result has to be above 0: localFilter scales its radius by it.
void findUsualSwath(RunState& run) {
    const CleanInput& in = run.in;
    if (!in.swath.empty()) {
        std::vector<double> w;
        w.reserve(run.n);
        for (std::size_t i = 0; i < run.n; ++i)
            if (run.alive(i) && in.swath[i] > 0) w.push_back(in.swath[i]);
        run.usualSwath = quantile(std::move(w), 0.5);
    }
    if (std::isfinite(run.usualSwath) && run.usualSwath > 0) return;
    // No swath column: the spacing of neighbouring passes, the distance from
    // a record to the nearest record of another pass.
    std::vector<double> x, y;
    std::vector<long> index;
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && std::isfinite(in.x[i]) && std::isfinite(in.y[i])) {
            x.push_back(in.x[i]);
            y.push_back(in.y[i]);
            index.push_back(static_cast<long>(i));
        }
    std::vector<double> spacing;
    if (x.size() > 50) {
        const geostat::KdTree tree(x, y);
        // About 5000 samples are enough for a median: 20,000 points give a stride of 4.
        const std::size_t stride = std::max<std::size_t>(1, x.size() / 5000);
        std::vector<geostat::Neighbour> found;
        for (std::size_t s = 0; s < x.size(); s += stride) {
            tree.knn(x[s], y[s], 48, found, static_cast<long>(s));
            for (const geostat::Neighbour& nb : found) {
                const auto j = static_cast<std::size_t>(nb.index);
                // Tree positions count only the points kept above, so index turns them back into
                // record numbers. A sample whose neighbours are all on its own pass adds no
                // spacing.
                if (run.pass[static_cast<std::size_t>(index[j])] !=
                    run.pass[static_cast<std::size_t>(index[s])]) {
                    spacing.push_back(std::sqrt(nb.dist2));
                    break;
                }
            }
        }
    }
    run.usualSwath = quantile(std::move(spacing), 0.5);
    // A swath column whose cells hold no width is said so, not called missing.
    const std::string why = in.swath.empty() ? "No swath column" : "The swath column holds no width above 0";
    if (!std::isfinite(run.usualSwath) || run.usualSwath <= 0) {
        run.usualSwath = 9.0;
        run.result.notes.push_back(why + " and no pass spacing was found: a swath of 9 m is assumed.");
    } else {
        run.result.notes.push_back(why + ": the usual swath is taken as the pass spacing, " +
                                   plainText(std::round(run.usualSwath * 100) / 100) + " m.");
    }
}

}  // namespace tarvel::cleaning
