/*
 * Turns a column of numbers into class ranges by one of four methods, with classBreaks picking the
 * method and limiting the values to the asked range. Apart from equal intervals, each method first
 * drops non-finite values, then gives one class per value if there are too few distinct ones, and
 * only then works out bounds. Quantiles and standard deviations build a list of bounds for
 * between() to turn into ranges, while natural breaks sort everything and take cluster ends from
 * optimalClusterEnds. withinClassSquares measures how tight a finished set of classes is.
 */
#include "engine/classify/class_breaks.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/classify/natural_breaks.h"
#include "common/run_workers.h"

namespace tarvel::classify {

namespace {

// The finite values, in the order given.
std::vector<double> finiteOnly(std::vector<double> values) {
    // A NaN left in would break the ordering that std::sort and std::nth_element rely on, and
    // would spoil every mean.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    return values;
}

// The values sorted: slices sorted on several threads, then merged pairwise.
std::vector<double> sortedInParallel(std::vector<double> values) {
    const std::size_t n = values.size();
    // Short lists stay on the calling thread. hardware_concurrency() may return 0, which the clamp
    // raises to 1.
    const unsigned slices = n < 65536 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::size_t> bounds;
    for (unsigned s = 0; s <= slices; ++s) bounds.push_back(n * s / slices);
    runWorkers(slices, [&](unsigned s) {
        std::sort(values.begin() + static_cast<std::ptrdiff_t>(bounds[s]),
                  values.begin() + static_cast<std::ptrdiff_t>(bounds[s + 1]));
    });
    std::vector<double> buffer(slices > 1 ? n : 0);
    // Each round merges neighbouring slices into the buffer and swaps it in, so 8 slices become 4,
    // 2 and then 1. Two bounds left means a single sorted run.
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged{0};
        const unsigned pairs = static_cast<unsigned>((bounds.size() - 1) / 2);
        // Each pair writes only its own stretch of the buffer, so the workers need no lock.
        runWorkers(pairs, [&](unsigned p) {
            const auto at = [&](std::size_t i) {
                return values.begin() + static_cast<std::ptrdiff_t>(bounds[i]);
            };
            std::merge(at(2 * p), at(2 * p + 1), at(2 * p + 1), at(2 * p + 2),
                       buffer.begin() + static_cast<std::ptrdiff_t>(bounds[2 * p]));
        });
        for (unsigned p = 0; p < pairs; ++p) merged.push_back(bounds[2 * p + 2]);
        // With three slices the first two are merged and the third has no partner. It must still
        // reach the buffer, because the swap below makes the buffer the list.
        if ((bounds.size() - 1) % 2) {  // an odd slice out is copied as it stands
            std::copy(values.begin() + static_cast<std::ptrdiff_t>(bounds[bounds.size() - 2]), values.end(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(bounds[bounds.size() - 2]));
            merged.push_back(n);
        }
        values.swap(buffer);
        bounds = merged;
    }
    return values;
}

// The distinct values, sorted, when there are fewer than `limit` of them.
std::optional<std::vector<double>> fewDistinct(const std::vector<double>& values, std::size_t limit) {
    std::vector<double> seen;
    for (const double v : values) {
        // The linear search stays cheap because the scan gives up at the limit-th distinct value:
        // with a limit of 5, seen never holds more than 4.
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        if (seen.size() + 1 >= limit) return std::nullopt;
        seen.push_back(v);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

// Distinct values of a sorted list with how often each occurs.
void distinctWithCounts(const std::vector<double>& sorted, std::vector<double>& distinct,
                        std::vector<double>& counts) {
    for (const double v : sorted) {
        // Comparing with the last value alone is enough only because the input is sorted.
        if (distinct.empty() || v != distinct.back()) {
            distinct.push_back(v);
            counts.push_back(1);
        } else {
            counts.back() += 1;
        }
    }
}

// One class per distinct value, when there are fewer of them than classes.
Classes oneClassEach(const std::vector<double>& distinct) {
    Classes c;
    for (const double v : distinct) c.ranges.push_back({v, v});
    c.distinctValues = c.ranges.size();
    c.fewerValuesThanClasses = true;
    return c;
}

// Classes between consecutive bounds (equal bounds merged).
std::vector<ClassRange> between(const std::vector<double>& bounds) {
    std::vector<ClassRange> ranges;
    for (std::size_t j = 1; j < bounds.size(); ++j) {
        // A repeated bound is skipped unless it would open the list: 1, 1, 1, 4 gives [1, 1] and
        // [1, 4], so a tied smallest value keeps a class of its own.
        if (bounds[j] <= bounds[j - 1] && !ranges.empty()) continue;
        ranges.push_back({bounds[j - 1], bounds[j]});
    }
    return ranges;
}

}  // namespace

std::string methodCaption(Method m) {
    switch (m) {
        case Method::EqualInterval:
            return "Equal Interval";
        case Method::Quantile:
            return "Quantile";
        case Method::NaturalBreaks:
            return "Natural Breaks (Jenks)";
        case Method::StandardDeviation:
            return "Standard Deviation";
    }
    return {};
}

std::optional<Method> methodOfCaption(const std::string& caption) {
    for (const Method m : kMethods)
        if (methodCaption(m) == caption) return m;
    return std::nullopt;
}

std::vector<ClassRange> equalIntervals(double lo, double hi, int count) {
    std::vector<ClassRange> ranges;
    if (count < 1) return ranges;
    const double step = (hi - lo) / count;
    for (int i = 0; i < count; ++i) {
        // Multiplying by i, rather than adding step over and over, keeps rounding errors from
        // piling up. For 0 .. 10 in 4 classes, step is 2.5 and the third class starts at 5.
        const double low = lo + step * static_cast<double>(i);
        ranges.push_back({low, low + step});
    }
    return ranges;
}

Classes quantileClasses(std::vector<double> values, int count) {
    values = finiteOnly(std::move(values));
    if (values.empty() || count < 1) return {};
    if (const auto few = fewDistinct(values, static_cast<std::size_t>(count))) return oneClassEach(*few);
    // R's default quantile (type 7) at share p lies (n - 1) p of the way
    // along the sorted values: only the order statistics next to those
    // places are needed, selected from left to right.
    const std::size_t n = values.size();
    std::vector<std::size_t> places;
    std::vector<double> along;
    for (int j = 0; j <= count; ++j) {
        // For 10 values and 4 classes, j = 1 gives h = 2.25: place 2, a quarter of the way towards
        // place 3, so both places are needed.
        const double h = static_cast<double>(n - 1) * static_cast<double>(j) / count;
        const auto lo = std::min(static_cast<std::size_t>(std::floor(h)), n - 1);
        along.push_back(h - static_cast<double>(lo));
        places.push_back(lo);
        if (lo + 1 < n) places.push_back(lo + 1);
    }
    std::vector<std::size_t> order = places;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::size_t from = 0;
    for (const std::size_t p : order) {
        // Once place p is settled, nothing after it is smaller, so the next search can start at p
        // + 1 and leaves p untouched. This needs the places in ascending order without repeats.
        std::nth_element(values.begin() + static_cast<std::ptrdiff_t>(from),
                         values.begin() + static_cast<std::ptrdiff_t>(p), values.end());
        from = p + 1;
    }
    std::vector<double> bounds;
    for (int j = 0; j <= count; ++j) {
        const double h = static_cast<double>(n - 1) * static_cast<double>(j) / count;
        const auto lo = std::min(static_cast<std::size_t>(std::floor(h)), n - 1);
        const double t = along[static_cast<std::size_t>(j)];
        // The test on lo + 1 keeps the largest quantile from reading past the end.
        bounds.push_back(lo + 1 < n && t > 0 ? values[lo] + t * (values[lo + 1] - values[lo]) : values[lo]);
    }
    return {between(bounds), false, 0};
}

Classes naturalBreaks(std::vector<double> values, int count) {
    values = finiteOnly(std::move(values));
    if (values.empty() || count < 1) return {};
    // Going on from here means at least count distinct values, which optimalClusterEnds requires:
    // it returns nothing when asked for more clusters than values.
    if (const auto few = fewDistinct(values, static_cast<std::size_t>(count))) return oneClassEach(*few);
    const std::vector<double> sorted = sortedInParallel(std::move(values));
    std::vector<double> distinct, counts;
    distinctWithCounts(sorted, distinct, counts);
    const std::vector<std::size_t> ends =
        optimalClusterEnds(distinct, counts, static_cast<std::size_t>(count));
    Classes c;
    double low = distinct.front();
    for (const std::size_t e : ends) {
        // Values 1, 2, 10, 11 in two classes have ends 1 and 3, giving [1, 2] and [2, 11]. The
        // shared bound 2 counts in the first class, so the gap up to 10 belongs to the second.
        c.ranges.push_back({low, distinct[e]});
        low = distinct[e];
    }
    return c;
}

Classes standardDeviationClasses(std::vector<double> values) {
    values = finiteOnly(std::move(values));
    if (values.empty()) return {};
    constexpr int kClasses = 7;
    // Past this point there are at least seven distinct values, so n - 1 below is not zero.
    if (const auto few = fewDistinct(values, kClasses)) return oneClassEach(*few);
    const double n = static_cast<double>(values.size());
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    double mean = 0;
    for (const double v : values) mean += v;
    mean /= n;
    double squares = 0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / (n - 1));
    std::vector<double> bounds{*smallest};
    for (const double k : {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}) {
        const double b = mean + k * sd;
        // Strict comparisons keep the outer bounds from being repeated. With mean 10, deviation 2
        // and values from 6 to 13, only 7, 9 and 11 stay, which makes four classes.
        if (b > *smallest && b < *largest) bounds.push_back(b);
    }
    bounds.push_back(*largest);
    return {between(bounds), false, 0};
}

Classes classBreaks(Method method, const std::vector<double>& values, double lo, double hi, int count) {
    if (method == Method::EqualInterval) return {equalIntervals(lo, hi, count), false, 0};
    // The range may be given in either order. A NaN value fails both comparisons below and is
    // dropped.
    const double from = std::min(lo, hi), to = std::max(lo, hi);
    std::vector<double> inRange;
    inRange.reserve(values.size());
    for (const double v : values)
        if (v >= from && v <= to) inRange.push_back(v);
    switch (method) {
        case Method::Quantile:
            return quantileClasses(std::move(inRange), count);
        case Method::NaturalBreaks:
            return naturalBreaks(std::move(inRange), count);
        case Method::StandardDeviation:
            return standardDeviationClasses(std::move(inRange));
        case Method::EqualInterval:
            break;
    }
    return {};
}

double withinClassSquares(const std::vector<double>& values, const std::vector<ClassRange>& classes) {
    std::vector<std::vector<double>> members(classes.size());
    for (const double v : values) {
        for (std::size_t c = 0; c < classes.size(); ++c) {
            if (v >= classes[c].low && v <= classes[c].high) {
                members[c].push_back(v);
                // Stopping at the first match counts a value on a shared bound once. For 1, 2, 10,
                // 11 in [1, 2] and [2, 11], the sums are 0.5 and 0.5, total 1.
                break;
            }
        }
    }
    double total = 0;
    for (const auto& m : members) {
        if (m.empty()) continue;
        double mean = 0;
        for (const double v : m) mean += v;
        mean /= static_cast<double>(m.size());
        for (const double v : m) total += (v - mean) * (v - mean);
    }
    return total;
}

}  // namespace tarvel::classify
