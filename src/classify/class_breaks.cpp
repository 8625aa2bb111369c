/*
 * Turns a list of numbers into class ranges by one of four methods, and measures how tightly
 * values sit within given ranges. classBreaks dispatches: equal intervals come from the limits
 * alone, while the other methods first narrow the values to those limits. Those three drop
 * non-finite values, sort, count the distinct ones, and fall back to one class per value when
 * there are too few to fill the classes. Otherwise neighbouring ranges share a bound, and
 * withinClassSquares gives a value lying on it to the earlier class.
 */
#include "classify/class_breaks.h"

#include <algorithm>
#include <cmath>

#include "classify/natural_breaks.h"

namespace tarvel::classify {

namespace {

// The finite values, sorted.
std::vector<double> sortedFinite(std::vector<double> values) {
    // NaN has to go before the sort, because it breaks the ordering std::sort requires.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    std::sort(values.begin(), values.end());
    return values;
}

// Distinct values of a sorted list with how often each occurs.
void distinctWithCounts(const std::vector<double>& sorted, std::vector<double>& distinct,
                        std::vector<double>& counts) {
    for (const double v : sorted) {
        // Equal values lie side by side, so comparing with the last one is enough: 2, 2, 5 gives
        // distinct 2, 5 and counts 2, 1. Both output lists must start empty.
        if (distinct.empty() || v != distinct.back()) {
            distinct.push_back(v);
            counts.push_back(1);
        } else {
            counts.back() += 1;
        }
    }
}

std::size_t distinctCount(const std::vector<double>& sorted) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i] != sorted[i - 1]) ++n;
    return n;
}

// One class per distinct value, when there are fewer of them than classes.
Classes oneClassEach(const std::vector<double>& sorted) {
    Classes c;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i] != sorted[i - 1]) c.ranges.push_back({sorted[i], sorted[i]});
    c.distinctValues = c.ranges.size();
    c.fewerValuesThanClasses = true;
    return c;
}

// Classes between consecutive bounds (equal bounds merged).
std::vector<ClassRange> between(const std::vector<double>& bounds) {
    std::vector<ClassRange> ranges;
    for (std::size_t j = 1; j < bounds.size(); ++j) {
        // A repeated bound adds no class except at the start, where 1, 1, 1, 9 gives 1 to 1 and
        // then 1 to 9.
        if (bounds[j] <= bounds[j - 1] && !ranges.empty()) continue;
        ranges.push_back({bounds[j - 1], bounds[j]});
    }
    return ranges;
}

// R's default quantile (type 7) of sorted values at share p.
double quantileOf(const std::vector<double>& sorted, double p) {
    // The list must not be empty, or size() - 1 would wrap around. For 10, 20, 30, 40 at share
    // 0.5, h is 1.5 and the result is 25.
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const auto lo = static_cast<std::size_t>(std::floor(h));
    if (lo + 1 >= sorted.size()) return sorted.back();
    return sorted[lo] + (h - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

}  // namespace

std::string methodCaption(Method m) {
    switch (m) {
        case Method::EqualInterval: return "Equal Interval";
        case Method::Quantile: return "Quantile";
        case Method::NaturalBreaks: return "Natural Breaks (Jenks)";
        case Method::StandardDeviation: return "Standard Deviation";
    }
    return {};
}

// Inverts methodCaption by trying each method. The match is exact, case included, so captions must
// stay distinct.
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
        // Multiplying, rather than adding step repeatedly, keeps rounding errors from piling up: 0
        // to 10 in 4 classes has step 2.5, and i = 2 gives 5 to 7.5.
        const double low = lo + step * static_cast<double>(i);
        ranges.push_back({low, low + step});
    }
    return ranges;
}

Classes quantileClasses(std::vector<double> values, int count) {
    const std::vector<double> sorted = sortedFinite(std::move(values));
    if (sorted.empty() || count < 1) return {};
    const std::size_t distinct = distinctCount(sorted);
    if (distinct < static_cast<std::size_t>(count)) return oneClassEach(sorted);
    std::vector<double> bounds;
    // Quantiles can coincide, so fewer than count classes may come back with the flag still false:
    // 1 five times, then 5 and 9, in 3 classes gives bounds 1, 1, 1, 9 and two classes.
    for (int j = 0; j <= count; ++j) bounds.push_back(quantileOf(sorted, static_cast<double>(j) / count));
    bounds.front() = sorted.front();
    bounds.back() = sorted.back();
    return {between(bounds), false, distinct};
}

Classes naturalBreaks(std::vector<double> values, int count) {
    const std::vector<double> sorted = sortedFinite(std::move(values));
    if (sorted.empty() || count < 1) return {};
    std::vector<double> distinct, counts;
    distinctWithCounts(sorted, distinct, counts);
    if (distinct.size() < static_cast<std::size_t>(count)) return oneClassEach(sorted);
    // The ends are indices into distinct, not into sorted; counts carries how often each value
    // occurs.
    const std::vector<std::size_t> ends = optimalClusterEnds(distinct, counts, static_cast<std::size_t>(count));
    Classes c;
    c.distinctValues = distinct.size();
    double low = distinct.front();
    for (const std::size_t e : ends) {
        c.ranges.push_back({low, distinct[e]});
        low = distinct[e];
    }
    return c;
}

Classes standardDeviationClasses(std::vector<double> values) {
    const std::vector<double> sorted = sortedFinite(std::move(values));
    if (sorted.empty()) return {};
    const std::size_t distinct = distinctCount(sorted);
    constexpr int kClasses = 7;
    if (distinct < static_cast<std::size_t>(kClasses)) return oneClassEach(sorted);
    const double n = static_cast<double>(sorted.size());
    double mean = 0;
    for (const double v : sorted) mean += v;
    mean /= n;
    double squares = 0;
    for (const double v : sorted) squares += (v - mean) * (v - mean);
    // At least seven distinct values are present here, so n - 1 cannot be zero.
    const double sd = std::sqrt(squares / (n - 1));
    std::vector<double> bounds{sorted.front()};
    for (const double k : {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}) {
        const double b = mean + k * sd;
        // Bounds outside the data are dropped, so seven classes is the maximum. For the values 1
        // to 7, mean 4 and sd about 2.16 leave only 2.92 and 5.08, hence three classes.
        if (b > sorted.front() && b < sorted.back()) bounds.push_back(b);
    }
    bounds.push_back(sorted.back());
    return {between(bounds), false, distinct};
}

Classes classBreaks(Method method, const std::vector<double>& values, double lo, double hi, int count) {
    if (method == Method::EqualInterval) return {equalIntervals(lo, hi, count), false, 0};
    const double from = std::min(lo, hi), to = std::max(lo, hi);
    std::vector<double> inRange;
    inRange.reserve(values.size());
    // The limits may come in either order; NaN fails both comparisons and is left out.
    for (const double v : values)
        if (v >= from && v <= to) inRange.push_back(v);
    switch (method) {
        case Method::Quantile: return quantileClasses(std::move(inRange), count);
        case Method::NaturalBreaks: return naturalBreaks(std::move(inRange), count);
        case Method::StandardDeviation: return standardDeviationClasses(std::move(inRange));
        case Method::EqualInterval: break;
    }
    return {};
}

double withinClassSquares(const std::vector<double>& values, const std::vector<ClassRange>& classes) {
    std::vector<std::vector<double>> members(classes.size());
    for (const double v : values) {
        for (std::size_t c = 0; c < classes.size(); ++c) {
            // Stopping at the first match counts a value on a shared bound once; a value in no
            // class is ignored. For 1, 2, 10, 11 in 1 to 2 and 2 to 11 the total is 0.5 + 0.5 = 1.
            if (v >= classes[c].low && v <= classes[c].high) {
                members[c].push_back(v);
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
