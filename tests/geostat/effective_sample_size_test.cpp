/*
 * Checks how many independent points a set of autocorrelated ones is worth, n_e = n / (1 + (n - 1)
 * * rho_bar), where rho_bar is the mean correlation over pairs under a variogram model. A
 * hand-computed layout fixes the formula, and extreme models fix its limits. A low point limit
 * then forces the estimate from sampled pairs, which is held against the full computation.
 */
#include "engine/geostat/effective_sample_size.h"

#include <gtest/gtest.h>

#include "test_fields.h"

namespace {

using namespace tarvel::geostat;
using geostat_test::Columns;

TEST(EffectiveSampleSize, HandCaseOfTwoStackedGroups) {
    // Five points at each of two places 1 km apart, spherical model of range
    // 10 m, nugget 1 and partial sill 1: distinct points at one place have
    // rho = 1/2, points at the other place 0. 20 of the 45 pairs share a place,
    // so rho_bar = 2/9 and n_e = 10 / (1 + 9 * 2/9) = 10/3.
    Columns c;
    for (int i = 0; i < 10; ++i) {
        c.x.push_back(i < 5 ? 0.0 : 1000.0);
        c.y.push_back(0.0);
    }
    // The model's numbers are nugget, partial sill and range, in that order.
    const auto e = effectiveSampleSize(c.x, c.y, VariogramModel{VariogramKind::Sph, 1.0, 1.0, 10.0});
    ASSERT_TRUE(e) << e.reason();
    EXPECT_DOUBLE_EQ(e->meanCorrelation, 2.0 / 9.0);
    EXPECT_DOUBLE_EQ(e->ne, 10.0 / 3.0);
    EXPECT_FALSE(e->sampled);
}

TEST(EffectiveSampleSize, LimitsOfIndependenceAndOfPureStructure) {
    const Columns c = geostat_test::smoothField(500, 6);
    // A pure nugget has no correlation between distinct points, so n_e is exactly n. With a range
    // far above the field the formula tends to 500 / (1 + 499) = 1, yet 2 is expected: n_e has a
    // lower bound of 2.
    const struct {
        const char* name;
        VariogramModel model;
        double low, high;
    } cases[] = {
        {"pure nugget", {VariogramKind::Sph, 1.0, 0.0, 10.0}, 500, 500},
        {"range far below the spacing", {VariogramKind::Exp, 0.0, 1.0, 1e-3}, 499, 500},
        {"range far above the field", {VariogramKind::Gau, 0.0, 1.0, 1e5}, 2, 2},
        {"some structure", {VariogramKind::Sph, 0.5, 0.5, 20.0}, 5, 100},
    };
    for (const auto& t : cases) {
        const auto e = effectiveSampleSize(c.x, c.y, t.model);
        ASSERT_TRUE(e) << t.name << ": " << e.reason();
        EXPECT_GE(e->ne, t.low) << t.name;
        EXPECT_LE(e->ne, t.high) << t.name;
    }
}

TEST(EffectiveSampleSize, SampledPairsAgreeWithAllPairs) {
    const Columns c = geostat_test::smoothField(2000, 12);
    const VariogramModel m{VariogramKind::Exp, 0.3, 0.7, 8.0};
    EffectiveSampleSizeOptions sampled;
    // 2000 points are far above this limit, so pairs are sampled.
    sampled.exactPointLimit = 10;
    const auto exact = effectiveSampleSize(c.x, c.y, m);
    const auto estimate = effectiveSampleSize(c.x, c.y, m, sampled);
    ASSERT_TRUE(exact && estimate);
    EXPECT_TRUE(estimate->sampled);
    EXPECT_NEAR(estimate->meanCorrelation, exact->meanCorrelation, 0.03 * exact->meanCorrelation);
    // A repeated call must give the identical double, so the sampling has to draw the same pairs
    // each time.
    EXPECT_EQ(estimate->ne, effectiveSampleSize(c.x, c.y, m, sampled)->ne);
}

TEST(EffectiveSampleSize, FailsWithoutAPositiveSill) {
    const Columns c = geostat_test::smoothField(20, 1);
    // Nugget and partial sill are both 0, which leaves no total sill to divide by for a
    // correlation.
    EXPECT_EQ(effectiveSampleSize(c.x, c.y, VariogramModel{VariogramKind::Sph, 0.0, 0.0, 5.0}).reason(),
              "The variogram model has no positive sill.");
    // The five points also share one place, but the reason expected is the one about their number.
    EXPECT_EQ(effectiveSampleSize(std::vector<double>(5, 1.0), std::vector<double>(5, 2.0),
                                  VariogramModel{VariogramKind::Sph, 0.0, 1.0, 5.0})
                  .reason(),
              "Fewer than 10 points.");
}

}  // namespace
