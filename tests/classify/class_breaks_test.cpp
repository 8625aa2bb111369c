// Equal intervals as the viewer has always drawn them, quantiles holding
// equal shares, standard deviation classes, and the choice of method.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/classify/class_breaks.h"

namespace tarvel::classify {
namespace {

using R = std::vector<ClassRange>;

// How many values each class holds, each in the first class that holds it.
std::vector<int> shares(const std::vector<double>& values, const R& classes) {
    std::vector<int> n(classes.size(), 0);
    for (const double v : values)
        for (std::size_t c = 0; c < classes.size(); ++c)
            if (v >= classes[c].low && v <= classes[c].high) {
                ++n[c];
                break;
            }
    return n;
}

TEST(EqualIntervals, StepsOverTheRange) {
    const struct {
        double lo, hi;
        int count;
        R expected;
    } cases[] = {
        {10, 80, 7, {{10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70}, {70, 80}}},
        {10, 3, 7, {{10, 9}, {9, 8}, {8, 7}, {7, 6}, {6, 5}, {5, 4}, {4, 3}}},
        {0, 1, 2, {{0, 0.5}, {0.5, 1}}},
        {5, 5, 3, {{5, 5}, {5, 5}, {5, 5}}},
        {0, 1, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equalIntervals(c.lo, c.hi, c.count), c.expected) << c.lo << " " << c.hi;
    // Each bound is lo + step * i, then + step, in double precision.
    const R r = equalIntervals(-9, 0, 7);
    EXPECT_EQ(r[6].low, -9 + (9.0 / 7) * 6);
    EXPECT_EQ(r[6].high, (-9 + (9.0 / 7) * 6) + 9.0 / 7);
}

TEST(Quantiles, BoundsAndShares) {
    const struct {
        std::vector<double> values;
        int k;
        R expected;
        std::vector<int> shares;
    } cases[] = {
        // Type 7: the quantile at p lies (n - 1) p of the way along the sorted values.
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         5,
         {{1, 2.8}, {2.8, 4.6}, {4.6, 6.4}, {6.4, 8.2}, {8.2, 10}},
         {2, 2, 2, 2, 2}},
        {{1, 2, 3, 4}, 2, {{1, 2.5}, {2.5, 4}}, {2, 2}},
        // Tied values make bounds meet: the empty class between them is left out.
        {{1, 1, 1, 1, 1, 1, 2, 3, 4}, 4, {{1, 1}, {1, 2}, {2, 4}}, {6, 1, 2}},
    };
    for (const auto& c : cases) {
        const Classes got = quantileClasses(c.values, c.k);
        ASSERT_EQ(got.ranges.size(), c.expected.size());
        for (std::size_t i = 0; i < got.ranges.size(); ++i) {
            EXPECT_NEAR(got.ranges[i].low, c.expected[i].low, 1e-12);
            EXPECT_NEAR(got.ranges[i].high, c.expected[i].high, 1e-12);
        }
        EXPECT_EQ(shares(c.values, got.ranges), c.shares);
    }
}

TEST(Quantiles, DistinctValuesFallIntoEqualShares) {
    std::mt19937 gen(3);
    std::lognormal_distribution<double> d(5, 0.6);  // skewed, like yields with surges
    for (const int n : {7, 100, 1001, 20000}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v) x = d(gen);
        for (const int k : {2, 5, 7}) {
            const Classes got = quantileClasses(v, k);
            ASSERT_EQ(got.ranges.size(), static_cast<std::size_t>(k));
            for (const int s : shares(v, got.ranges)) {
                EXPECT_LE(std::abs(s - static_cast<double>(n) / k), 1.0)
                    << n << " values, " << k << " classes";
            }
        }
    }
}

TEST(StandardDeviations, BreaksAtHalfSteps) {
    // Breaks beyond the values are left out.
    // Mean 0, squares 260 over 10: sd = sqrt(26), 1.5 sd = 7.6, 2.5 sd = 12.7.
    std::vector<double> v{-10, -4, -3, -2, -1, 0, 1, 2, 3, 4, 10};
    const double sd = std::sqrt(26.0);
    const Classes got = standardDeviationClasses(v);
    R expected{{-10, -1.5 * sd},
               {-1.5 * sd, -0.5 * sd},
               {-0.5 * sd, 0.5 * sd},
               {0.5 * sd, 1.5 * sd},
               {1.5 * sd, 10}};
    EXPECT_EQ(got.ranges, expected) << "+-2.5 sd lies beyond -10 .. 10";
    // Wide tails keep all seven classes.
    std::vector<double> w(1000);
    std::mt19937 gen(11);
    std::normal_distribution<double> d(100, 10);
    for (double& x : w) x = d(gen);
    w.push_back(0);
    w.push_back(200);
    EXPECT_EQ(standardDeviationClasses(w).ranges.size(), 7u);
}

TEST(ClassBreaks, MethodsOnTheValuesWithinTheRange) {
    const std::vector<double> v{20, 1, 5, 9, -3};
    EXPECT_EQ(classBreaks(Method::EqualInterval, v, 0, 14, 7).ranges, equalIntervals(0, 14, 7));
    EXPECT_FALSE(classBreaks(Method::EqualInterval, {1}, 0, 14, 7).fewerValuesThanClasses)
        << "equal intervals as ever";
    EXPECT_EQ(classBreaks(Method::Quantile, v, 10, 0, 2).ranges, (R{{1, 5}, {5, 9}}))
        << "1, 5, 9 lie in 0 .. 10";
    EXPECT_EQ(classBreaks(Method::NaturalBreaks, v, 0, 10, 2).ranges, (R{{1, 1}, {1, 9}}));
    const Classes few = classBreaks(Method::StandardDeviation, v, 0, 10, 7);
    EXPECT_TRUE(few.fewerValuesThanClasses);
    EXPECT_EQ(few.ranges, (R{{1, 1}, {5, 5}, {9, 9}}));
    for (const Method m : kMethods) EXPECT_EQ(methodOfCaption(methodCaption(m)), m);
    EXPECT_EQ(methodCaption(Method::NaturalBreaks), "Natural Breaks (Jenks)");
    EXPECT_FALSE(methodOfCaption("jenks"));
}

}  // namespace
}  // namespace tarvel::classify
