/*
 * Checks the test of two estimates, each with its standard error, cell by cell. The critical value
 * and the z of a single pair are checked first, then the classification of whole arrays into
 * higher, lower or neither, with the shares taken over the cells that could be tested. A
 * simulation without a true difference confirms that the share found significant matches the
 * level.
 */
#include "engine/geostat/kriged_difference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace {

using namespace tarvel::geostat;

TEST(KrigedDifference, CriticalValuesAreTheNormalsTwoSidedQuantiles) {
    const struct {
        double level, z;
    } table[] = {{0.05, 1.959963984540054}, {0.01, 2.5758293035489004}, {0.10, 1.6448536269514722}};
    // The level is split over both tails: 0.05 leaves 0.025 above 1.96.
    for (const auto& row : table) EXPECT_NEAR(twoSidedCriticalZ(row.level), row.z, 1e-12) << row.level;
    // The level must lie strictly between 0 and 1; NaN is refused as well.
    for (const double bad : {0.0, 1.0, -0.1, std::nan("")})
        EXPECT_THROW(twoSidedCriticalZ(bad), std::invalid_argument);
}

TEST(KrigedDifference, ZIsTheDifferenceOverTheCombinedError) {
    EXPECT_DOUBLE_EQ(differenceZ(100, 3, 110, 4), 2.0);  // 10 / sqrt(9 + 16)
    // The sign is that of the second value less the first, so swapping the two years only flips
    // it.
    EXPECT_DOUBLE_EQ(differenceZ(110, 4, 100, 3), -2.0);
    // One error may be 0: 2 / sqrt(0 + 4) = 1. With both at 0, as in the next line, there is
    // nothing to divide by.
    EXPECT_DOUBLE_EQ(differenceZ(5, 0, 7, 2), 1.0);
    EXPECT_TRUE(std::isnan(differenceZ(1, 0, 2, 0)));
    // A negative error gives NaN although its square would hide the sign.
    EXPECT_TRUE(std::isnan(differenceZ(1, -1, 2, 1)));
    EXPECT_TRUE(std::isnan(differenceZ(NAN, 1, 2, 1)));
    EXPECT_TRUE(std::isnan(differenceZ(1, 1, 2, INFINITY)));
}

TEST(KrigedDifference, CellsAreCountedByTheirSideOfTheCriticalValue) {
    const double nd = -9999;
    // Cell by cell: z of 2 (higher), -2 (lower), 1.9 (not), just beyond and
    // just within the critical value, and cells left out for noData or no error.
    const std::vector<double> a{100, 110, 100, 0, 0, nd, 1, 1};
    const std::vector<double> sa{3, 4, 3, 1, 1, 1, nd, 0};
    // In cells 3 and 4 the combined error is sqrt(2), which cancels and leaves z = 1.96 and 1.959
    // on either side of the critical 1.95996.
    const std::vector<double> b{110, 100, 109.5, 1.96 * std::sqrt(2.0), 1.959 * std::sqrt(2.0), 1, 1, 2};
    const std::vector<double> sb{4, 3, 4, 1, 1, 1, 1, 0};
    const DifferenceTest t = testDifferences(a, sa, b, sb, nd);
    EXPECT_EQ(t.tested, 5u);
    EXPECT_EQ(t.higher, 2u);
    EXPECT_EQ(t.lower, 1u);
    // Cells left out also read None, like tested cells without a significant difference; only
    // their NaN in z tells them apart.
    const CellDifference want[] = {CellDifference::Higher, CellDifference::Lower, CellDifference::None,
                                   CellDifference::Higher, CellDifference::None,  CellDifference::None,
                                   CellDifference::None,   CellDifference::None};
    for (std::size_t c = 0; c < a.size(); ++c) EXPECT_EQ(t.difference[c], want[c]) << "cell " << c;
    EXPECT_TRUE(std::isnan(t.z[5]) && std::isnan(t.z[6]) && std::isnan(t.z[7]));
    // Shares are of the 5 tested cells, not of all 8: 2/5 and 1/5.
    EXPECT_DOUBLE_EQ(t.shareHigher(), 0.4);
    EXPECT_DOUBLE_EQ(t.shareLower(), 0.2);
    EXPECT_EQ(t.shareExpectedByChance(), 0.05);
    EXPECT_EQ(testDifferences(a, sa, b, sb, nd, 0.01).shareExpectedByChance(), 0.01);
    EXPECT_EQ(testDifferences(a, sa, b, sb, nd, 0.01).higher, 0u);  // 2 < 2.576
    EXPECT_THROW(testDifferences(a, sa, b, std::vector<double>(3, 1.0), nd), std::invalid_argument);
}

// Independent normal errors and no difference: the share significant either
// way is the level, each way half of it.
TEST(KrigedDifference, WithoutADifferenceTheSignificantShareIsTheLevel) {
    std::mt19937 gen(8);
    std::normal_distribution<double> unit(0.0, 1.0);
    const std::size_t n = 200000;
    std::vector<double> a(n), sa(n), b(n), sb(n);
    for (std::size_t c = 0; c < n; ++c) {
        // The errors differ from cell to cell, and the noise is drawn with exactly these SDs, so z
        // is standard normal.
        sa[c] = 1 + static_cast<double>(c % 7);
        sb[c] = 2 + static_cast<double>(c % 5);
        a[c] = 50 + sa[c] * unit(gen);
        b[c] = 50 + sb[c] * unit(gen);
    }
    const DifferenceTest t = testDifferences(a, sa, b, sb, -9999);
    // By chance the share of 200000 cells varies with an SD of about 0.0005, so the tolerance is
    // some six times that; the one-sided tolerances below are similarly wide.
    EXPECT_NEAR(t.shareHigher() + t.shareLower(), t.shareExpectedByChance(), 0.003);
    EXPECT_NEAR(t.shareHigher(), 0.025, 0.002);
    EXPECT_NEAR(t.shareLower(), 0.025, 0.002);
}

}  // namespace
