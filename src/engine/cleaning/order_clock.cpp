/*
 * Two independent estimates share one idea: distance moved, set against recorded speed, reveals
 * time or unit. Without timestamps, the steps between surviving records are first tested for log
 * order, against nearest-neighbour spacing and then for evenness, and only a log that passes both
 * tests gets an interval. With a clock, the time between records is known, so the same ratio gives
 * the speed unit instead. Both work on medians, so a minority of odd steps has little effect.
 */
#include "engine/cleaning/order_clock.h"

#include <algorithm>
#include <cmath>

#include "engine/geostat/kd_tree.h"

namespace tarvel::cleaning {
namespace {

// Median distance from a record to its nearest other record, on an even
// sample of the records still in.
double medianNearestDistance(const RunState& run) {
    std::vector<double> x, y;
    for (std::size_t i = 0; i < run.n; ++i)
        if (run.alive(i) && std::isfinite(run.in.x[i]) && std::isfinite(run.in.y[i])) {
            x.push_back(run.in.x[i]);
            y.push_back(run.in.y[i]);
        }
    // The NaN makes recordOrderClock give up with inOrder still false.
    if (x.size() < 3) return NAN;
    const geostat::KdTree tree(x, y);
    std::vector<double> nearest;
    std::vector<geostat::Neighbour> found;
    // Caps the tree queries below 10,000: 12,000 points give a stride of 2 and 6,000 queries.
    const std::size_t stride = std::max<std::size_t>(1, x.size() / 5000);
    for (std::size_t s = 0; s < x.size(); s += stride) {
        tree.knn(x[s], y[s], 1, found, static_cast<long>(s));
        if (!found.empty()) nearest.push_back(std::sqrt(found.front().dist2));
    }
    return quantile(std::move(nearest), 0.5);
}

double shareWithin(const std::vector<double>& v, double low, double high) {
    if (v.empty()) return 0;
    long in = 0;
    // Both bounds are inclusive; a NaN counts as outside but still enlarges the divisor.
    for (double d : v) in += d >= low && d <= high;
    return static_cast<double>(in) / static_cast<double>(v.size());
}

}  // namespace

OrderClock recordOrderClock(const RunState& run) {
    const CleanInput& in = run.in;
    const bool withSpeed = !in.speed.empty();
    std::vector<double> steps, perSpeed;
    long previous = -1;
    for (std::size_t i = 0; i < run.n; ++i) {
        if (!run.alive(i) || !std::isfinite(in.x[i]) || !std::isfinite(in.y[i])) continue;
        if (previous >= 0) {
            const auto p = static_cast<std::size_t>(previous);
            // Dividing by the index gap spreads the distance over removed records: records 4 and 7
            // lying 9 m apart give 3 m per record.
            const double step = std::hypot(in.x[i] - in.x[p], in.y[i] - in.y[p]) / static_cast<double>(i - p);
            steps.push_back(step);
            if (withSpeed && std::isfinite(in.speed[i]) && in.speed[i] > 0)
                perSpeed.push_back(step / in.speed[i]);
        }
        previous = static_cast<long>(i);
    }
    OrderClock c;
    c.usualStep = quantile(steps, 0.5);
    const double nearest = medianNearestDistance(run);
    // The negated comparison also rejects a NaN. The 1e-9 floor keeps the limit positive when
    // duplicate positions make the nearest distance 0.
    if (!(c.usualStep > 0) || !std::isfinite(nearest) || c.usualStep > 3 * std::max(nearest, 1e-9)) return c;
    // Speeds are used only if more than half the steps have a positive one. This must stay a
    // reference, since the address comparison below tells which vector was chosen.
    const std::vector<double>& judged = withSpeed && perSpeed.size() * 2 > steps.size() ? perSpeed : steps;
    const double usual = quantile(judged, 0.5);
    if (!(usual > 0) || shareWithin(judged, 0.5 * usual, 2 * usual) < 0.6) return c;
    c.inOrder = true;
    if (&judged != &perSpeed) {
        c.interval = 1;
        c.intervalFrom = "no speed column: a logging interval of 1 s is assumed";
        return c;
    }
    // usual = metres per record / speed units; the unit of the speed
    // column is taken as the one that makes the interval a whole number of
    // seconds most nearly.
    struct Unit {
        const char* name;
        double metresPerSecond;
    };
    constexpr Unit kUnits[] = {{"km/h", 1 / 3.6}, {"m/s", 1.0}, {"mph", 0.44704}};
    double bestMiss = INFINITY;
    for (const Unit& u : kUnits) {
        const double interval = usual / u.metresPerSecond;
        // At least 1, so a short interval never rounds to a zero divisor.
        const double whole = std::max(1.0, std::round(interval));
        const double miss = std::fabs(interval / whole - 1);
        if (miss < bestMiss) {
            bestMiss = miss;
            // A usual of 0.55 gives 1.98 s for km/h (miss 0.01), 0.55 s for m/s and 1.23 s for
            // mph, so km/h wins with 2 s. A miss of 0.15 or more keeps the fractional interval.
            c.interval = miss < 0.15 ? whole : interval;
            c.intervalFrom = std::string("from the steps and the speed column taken as ") + u.name;
        }
    }
    return c;
}

std::string speedUnitOf(const RunState& run) {
    const CleanInput& in = run.in;
    const std::vector<double>& t = run.clock();
    if (in.speed.empty() || t.empty()) return {};
    std::vector<double> ratio;
    const std::size_t stride = std::max<std::size_t>(1, run.n / 100000);
    for (std::size_t i = 1; i < run.n; i += stride) {
        // A step across a pass change or a removed record would not reflect the recorded speed.
        if (!run.alive(i) || !run.alive(i - 1) || run.pass[i] != run.pass[i - 1]) continue;
        const double dt = t[i] - t[i - 1], v = in.speed[i];
        if (!(dt > 0) || !(v > 0)) continue;
        const double step = std::hypot(in.x[i] - in.x[i - 1], in.y[i] - in.y[i - 1]);
        if (std::isfinite(step)) ratio.push_back(step / dt / v);
    }
    const double perUnit = quantile(std::move(ratio), 0.5);
    if (!(perUnit > 0)) return {};
    struct Unit {
        const char* name;
        double metresPerSecond;
    };
    constexpr Unit kUnits[] = {{"km/h", 1 / 3.6}, {"m/s", 1.0}, {"mph", 0.44704}};
    const Unit* best = nullptr;
    // Starting at the tolerance lets no unit win beyond it: 0.35 misses mph by 0.22 and km/h by
    // 0.26, so the result is empty.
    double bestMiss = 0.2;
    for (const Unit& u : kUnits)
        if (const double miss = std::fabs(perUnit / u.metresPerSecond - 1); miss < bestMiss)
            best = &u, bestMiss = miss;
    return best != nullptr ? best->name : std::string();
}

}  // namespace tarvel::cleaning
