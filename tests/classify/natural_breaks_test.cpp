// Natural breaks: hand-checked optimal classes, and the optimum of every
// assignment of small random inputs to classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/classify/class_breaks.h"

namespace tarvel::classify {
namespace {

using R = std::vector<ClassRange>;

// Each class starts at the high bound of the one before, not at its own smallest value: the group
// 10, 11, 12 is given as 3 to 12. The bound itself belongs to the lower class.
TEST(NaturalBreaks, HandCheckedCases) {
    const struct {
        std::vector<double> values;
        int k;
        R expected;
        const char* why;
    } cases[] = {
        {{12, 1, 11, 3, 2, 10}, 2, {{1, 3}, {3, 12}}, "two clear groups, given unsorted"},
        {{0, 1, 10, 11, 20, 21}, 3, {{0, 1}, {1, 11}, {11, 21}}, "three pairs"},
        // 1 2 4 5 | 10: 10 + 0 = 10; 1 2 | 4 5 10: 0.5 + 20.67.
        {{1, 2, 4, 5, 10}, 2, {{1, 5}, {5, 10}}, "the outlier alone"},
        {{1, 1, 1, 5, 5, 9}, 3, {{1, 1}, {1, 5}, {5, 9}}, "ties are never split"},
        // 1 | 2 3 and 1 2 | 3 cost 0.5 each: the last class starts as early as it can.
        {{1, 2, 3}, 2, {{1, 1}, {1, 3}}, "a tie between two optima"},
        {{4, -2, 7}, 1, {{-2, 7}}, "one class"},
        {{5, 6, 7, 8}, 4, {{5, 5}, {5, 6}, {6, 7}, {7, 8}}, "as many classes as values"},
    };
    for (const auto& c : cases) {
        const Classes got = naturalBreaks(c.values, c.k);
        EXPECT_EQ(got.ranges, c.expected) << c.why;
        EXPECT_FALSE(got.fewerValuesThanClasses) << c.why;
    }
}

// With too few distinct values, each gets a class whose low and high are that value, so these
// ranges do not touch. Infinite and undefined values are dropped before counting, which leaves 1
// and 2 for two classes.
TEST(NaturalBreaks, FewerDistinctValuesThanClassesGiveOneClassEach) {
    const Classes got = naturalBreaks({3, 7, 3, 3}, 5);
    EXPECT_EQ(got.ranges, (R{{3, 3}, {7, 7}}));
    EXPECT_TRUE(got.fewerValuesThanClasses);
    EXPECT_EQ(got.distinctValues, 2u);
    EXPECT_TRUE(naturalBreaks({}, 3).ranges.empty());
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(naturalBreaks({inf, 1, std::nan(""), 2}, 2).ranges, (R{{1, 1}, {1, 2}}))
        << "only finite values";
}

// The smallest within-class sum of squares over every assignment of the
// values to k non-empty classes, contiguous or not.
double bruteForceOptimum(const std::vector<double>& v, int k) {
    const std::size_t n = v.size();
    // The labels act as the digits of a number in base k, one per value, counted through all k to
    // the power n states. Eight values in four classes make 65536 assignments.
    std::vector<int> label(n, 0);
    double best = std::numeric_limits<double>::infinity();
    while (true) {
        std::vector<double> sum(static_cast<std::size_t>(k), 0), sq(static_cast<std::size_t>(k), 0);
        std::vector<int> count(static_cast<std::size_t>(k), 0);
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<std::size_t>(label[i]);
            sum[c] += v[i];
            sq[c] += v[i] * v[i];
            ++count[c];
        }
        // Skips assignments with an empty class, which are not valid and would divide by zero
        // below. The cost of a class is its sum of squares less the squared sum over the count: 1
        // and 2 give 5 - 9 / 2 = 0.5.
        if (std::all_of(count.begin(), count.end(), [](int c) { return c > 0; })) {
            double total = 0;
            for (std::size_t c = 0; c < sum.size(); ++c) total += sq[c] - sum[c] * sum[c] / count[c];
            best = std::min(best, total);
        }
        // Adds one to the counter: a digit that reaches k returns to 0 and carries to the next. A
        // carry out of the last digit means every assignment has been seen.
        std::size_t i = 0;
        while (i < n && ++label[i] == k) label[i++] = 0;
        if (i == n) break;
    }
    return best;
}

TEST(NaturalBreaks, EqualTheBruteForceOptimumOnSmallRandomInputs) {
    // The fixed seed makes a failing trial number repeatable.
    std::mt19937 gen(20261225);
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t n = 3 + gen() % 6;            // 3 .. 8 values
        const int k = 2 + static_cast<int>(gen() % 3);  // 2 .. 4 classes
        std::vector<double> v(n);
        // Half the trials on small integers, which tie often.
        for (double& x : v) x = trial % 2 ? static_cast<double>(gen() % 6) : std::ldexp(gen(), -20);
        const Classes got = naturalBreaks(v, k);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        // std::unique drops only adjacent repeats, so the values must be sorted first.
        const auto distinct = static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
        // Equal values share a class, so fewer distinct values than k cannot fill k classes and
        // the optimum does not apply.
        if (distinct < k) {
            EXPECT_TRUE(got.fewerValuesThanClasses);
            EXPECT_EQ(static_cast<int>(got.ranges.size()), distinct);
            continue;
        }
        ASSERT_EQ(static_cast<int>(got.ranges.size()), k);
        const double optimum = bruteForceOptimum(v, k);
        // The added 1 keeps the tolerance above zero when the optimum is 0, as it is when there
        // are exactly k distinct values.
        EXPECT_NEAR(withinClassSquares(v, got.ranges), optimum, 1e-9 * (1 + optimum)) << "trial " << trial;
        // Every class holds a value.
        for (std::size_t c = 0; c < got.ranges.size(); ++c) {
            // The first class includes its low bound; later ones exclude it, because that value
            // already belongs to the class before.
            const double lo = got.ranges[c].low, hi = got.ranges[c].high;
            EXPECT_TRUE(
                std::any_of(v.begin(), v.end(),
                            [&](double x) { return c == 0 ? x >= lo && x <= hi : x > lo && x <= hi; }))
                << "trial " << trial << " class " << c;
        }
    }
}

TEST(NaturalBreaks, ManyValuesEqualTheOptimumOfAllSplitPoints) {
    // Every split point (two classes) or pair of them (three) of the sorted
    // values; the larger inputs are sorted and filled on several threads.
    const struct { int n, k; } cases[] = {{400, 3}, {6000, 3}, {100000, 2}};
    for (const auto& c : cases) {
        std::mt19937 gen(static_cast<unsigned>(c.n));
        std::normal_distribution<double> d(0, 1);
        std::vector<double> v;
        // Every third value shares a centre, 0, 4 or 8, which gives three overlapping groups.
        for (int i = 0; i < c.n; ++i) v.push_back(d(gen) + (i % 3) * 4.0);
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        // Running sums of the values and of their squares. Entry i covers the first i sorted
        // values, so the leading 0 lets a class start at the first value.
        std::vector<double> p1{0}, p2{0};
        for (const double x : s) {
            p1.push_back(p1.back() + x);
            p2.push_back(p2.back() + x * x);
        }
        // Two subtractions per sum give the cost of any run without visiting its values. It needs
        // a < b, which the loops below keep by starting a at 1 and b at a + 1, so no class is
        // empty.
        auto cost = [&](std::size_t a, std::size_t b) {  // values a .. b - 1
            const double sum = p1[b] - p1[a];
            return p2[b] - p2[a] - sum * sum / static_cast<double>(b - a);
        };
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t a = 1; a < s.size(); ++a) {
            if (c.k == 2) {
                best = std::min(best, cost(0, a) + cost(a, s.size()));
                continue;
            }
            for (std::size_t b = a + 1; b < s.size(); ++b)
                best = std::min(best, cost(0, a) + cost(a, b) + cost(b, s.size()));
        }
        const Classes got = naturalBreaks(v, c.k);
        ASSERT_EQ(got.ranges.size(), static_cast<std::size_t>(c.k));
        EXPECT_NEAR(withinClassSquares(v, got.ranges), best, 1e-9 * best) << c.n << " values";
    }
}

}  // namespace
}  // namespace tarvel::classify
