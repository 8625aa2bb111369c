/*
 * Tests a descending sort and the order statistics read from its result, on arrays whose values
 * sit at positions 1 to n while position 0 is a spare slot. Hand-written cases fix the basic
 * behaviour, and a randomized comparison then takes the plain gap sort as its reference. From each
 * sorted reference the expected statistic is read, and two selections that skip the sort must
 * agree with it: one works on an array, the other asks a callback for values by 0-based index and
 * may return nothing.
 */
#include "engine/orderstats/order_statistic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>

namespace tarvel::orderstats {
namespace {

// The filler at position 0 takes part in later comparisons, so a sort that writes there fails the
// test.
std::vector<float> oneBased(std::initializer_list<float> values, float at0 = -42.0f) {
    std::vector<float> v{at0};
    v.insert(v.end(), values);
    return v;
}

// Comparing bytes tells -0.0 from 0.0, which the vectors' own == would treat as equal.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Shelsort, SortsDescendingAndLeavesPositionZero) {
    auto v = oneBased({5, 1, 4, 2, 3}, 99.0f);
    shelsort(v, 5);
    EXPECT_EQ(v, oneBased({5, 4, 3, 2, 1}, 99.0f));
}

TEST(Shelsort, ZeroOrOneValueChangesNothing) {
    auto one = oneBased({7, 3});
    shelsort(one, 1);
    EXPECT_EQ(one, oneBased({7, 3}));
    auto none = oneBased({1, 2});
    shelsort(none, 0);
    EXPECT_EQ(none, oneBased({1, 2}));
}

TEST(Shelsort, PositionsPastNAreUntouched) {
    // The 100 at position 4 would move to the front if the sort ran past n = 3.
    auto v = oneBased({1, 2, 3, 100, -5});
    shelsort(v, 3);
    EXPECT_EQ(v, oneBased({3, 2, 1, 100, -5}));
}

// The fast body must give the gap sort's arrangement bit for bit, ties and
// signed zeros included, and the selection the same order statistics.
TEST(Shelsort, MatchesTheGapSortOnRandomSamplesWithTies) {
    std::mt19937 gen(11);
    const double fractions[] = {0.5, 0.25, 0.75, 0.05, 0.95, 0.005, 0.995, 0.01, 0.3333};
    // 64 and 65 straddle the n <= 64 bound at which the callback selection gives no value.
    for (long n : {1L, 2L, 3L, 20L, 33L, 40L, 41L, 64L, 65L, 100L, 1000L, 4097L, 50000L}) {
        for (int variant = 0; variant < 4; ++variant) {
            std::vector<float> v(static_cast<std::size_t>(n) + 1);
            v[0] = 123.0f;
            std::uniform_int_distribution<int> few(0, 9);
            std::normal_distribution<float> wide(100.0f, 30.0f);
            for (long i = 1; i <= n; ++i) {
                switch (variant) {
                    case 0:
                        v[i] = static_cast<float>(few(gen));
                        break;  // many ties
                    case 1:
                        v[i] = wide(gen);
                        break;  // few ties
                    case 2:
                        v[i] = static_cast<float>(few(gen) - 5) * 0.5f;
                        break;  // negatives
                    default:
                        // About three values in ten are zeros, of either sign with equal chance;
                        // the other variants' integer-made zeros are all positive.
                        v[i] = few(gen) < 3 ? (few(gen) < 5 ? -0.0f : 0.0f) : wide(gen);
                }
            }
            std::vector<float> reference = v, fast = v;
            gapSort(reference, n);
            shelsort(fast, n);
            ASSERT_TRUE(sameBits(reference, fast)) << "n=" << n << " variant=" << variant;
            auto zeroOfSign = [&](bool negative) {
                return std::any_of(v.begin() + 1, v.end(),
                                   [&](float x) { return x == 0 && std::signbit(x) == negative; });
            };
            // Zeros of both signs compare equal but differ in bits, so their values alone do not
            // settle which one stands at a rank.
            const bool mixedZeros = zeroOfSign(true) && zeroOfSign(false);
            for (double p : fractions) {
                // The reference was sorted above, whereas v was never passed to a sort.
                const float sorted = orderStatistic(reference, n, p);
                const float selected = selectOrderStatistic(v, n, p);
                ASSERT_EQ(std::memcmp(&sorted, &selected, sizeof(float)), 0)
                    << "n=" << n << " variant=" << variant << " p=" << p;
                // The same sample made value by value, without the array:
                // the same bits, or none where the array is needed.
                const std::optional<float> made =
                    selectOrderStatisticOf(n, p, [&](std::size_t i) { return v[i + 1]; });
                // A whole p * n means averaging positions k and k + 1; otherwise the next position
                // up is read alone. For n = 100, p = 0.25 gives rank 25, while p = 0.995 gives
                // 99.5, so rank 100, which is not below n and needs the array.
                const double pos = p * static_cast<double>(n);
                const long k = static_cast<long>(std::floor(pos));
                const long rank = pos == static_cast<double>(k) ? k : k + 1;
                const bool needsArray = n <= 64 || mixedZeros || rank < 1 || rank >= n;
                ASSERT_EQ(made.has_value(), !needsArray) << "n=" << n << " variant=" << variant << " p=" << p;
                if (made) {
                    ASSERT_EQ(std::memcmp(&sorted, &*made, sizeof(float)), 0)
                        << "n=" << n << " variant=" << variant << " p=" << p;
                }
            }
        }
    }
}

// A NaN in a sample made value by value asks for the array.
TEST(OrderStatistic, MadeSampleWithANanNeedsTheArray) {
    for (const long n : {100L, 1001L}) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i % 17);
        // The lambda captures v by reference, so the second call sees the NaN; at() throws if an
        // index outside the sample is asked for.
        auto made = [&] { return selectOrderStatisticOf(n, 0.5, [&](std::size_t i) { return v.at(i); }); };
        EXPECT_TRUE(made()) << n;
        v[static_cast<std::size_t>(n / 2)] = std::nanf("");
        EXPECT_FALSE(made()) << n;
    }
}

struct OrderCase {
    std::vector<float> descending;
    double p;
    float expected;
};

class OrderStatisticCases : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderStatisticCases, ReadsTheSortedSample) {
    const OrderCase& c = GetParam();
    std::vector<float> v{0.0f};
    v.insert(v.end(), c.descending.begin(), c.descending.end());
    const long n = static_cast<long>(c.descending.size());
    EXPECT_FLOAT_EQ(orderStatistic(v, n, c.p), c.expected);
    // Reversing gives ascending order, so the selection cannot pass by relying on sorted input.
    std::vector<float> shuffled = v;
    std::reverse(shuffled.begin() + 1, shuffled.end());
    EXPECT_FLOAT_EQ(selectOrderStatistic(shuffled, n, c.p), c.expected);
}

// With four values, p = 0.5 gives position 2 exactly, so 7 and 5 average to 6; p = 0.05 gives 0.2,
// which rounds up to position 1, the 9.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, OrderStatisticCases,
                         ::testing::Values(OrderCase{{9, 7, 5, 3}, 0.5, 6}, OrderCase{{9, 7, 5, 3}, 0.25, 8},
                                           OrderCase{{9, 7, 5, 3}, 0.75, 4}, OrderCase{{9, 7, 5, 3}, 0.05, 9},
                                           OrderCase{{9, 7, 5, 3}, 0.95, 3},
                                           OrderCase{{9, 7, 5, 3, 1}, 0.5, 5},
                                           OrderCase{{9, 7, 5, 3, 1}, 0.25, 7},
                                           OrderCase{{9, 7, 5, 3, 1}, 0.75, 3}, OrderCase{{4}, 0.5, 4},
                                           OrderCase{{4}, 0.05, 4}));

TEST(OrderStatistic, TwentyValuesAverageAtTheFivePercentPoints) {
    std::vector<float> v{0};
    for (int i = 20; i >= 1; --i) v.push_back(static_cast<float>(i));
    EXPECT_FLOAT_EQ(orderStatistic(v, 20, 0.05), 19.5f);  // positions 1 and 2
    EXPECT_FLOAT_EQ(orderStatistic(v, 20, 0.95), 1.5f);   // positions 19 and 20
}

// With n = 0 the result is 0, not the 5 in the spare slot. With n = 2 and p = 1.0 the position is
// exactly 2, but there is no position 3 to average with, so the last value stands alone.
TEST(OrderStatistic, EmptySampleGivesZeroAndPastTheEndReadsTheLast) {
    std::vector<float> v{5.0f, 3.0f, 2.0f};
    EXPECT_EQ(orderStatistic(v, 0, 0.5), 0.0f);
    EXPECT_EQ(selectOrderStatistic(v, 0, 0.5), 0.0f);
    EXPECT_FLOAT_EQ(orderStatistic(v, 2, 1.0), 2.0f);
}

}  // namespace
}  // namespace tarvel::orderstats
