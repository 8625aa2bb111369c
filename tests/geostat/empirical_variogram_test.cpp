/*
 * Checks the binned estimate of half the mean squared difference between values by distance.
 * Points on a line give bins that can be computed by hand, and a larger simulated field compares
 * sampled pairs with all pairs. Samples that allow no variogram must fail with a particular
 * reason. Where R is installed, pair counts, distances and gammas are also compared with those of
 * gstat.
 */
#include "engine/geostat/empirical_variogram.h"

#include <gtest/gtest.h>

#include "test_fields.h"

namespace {

using namespace tarvel::geostat;
using geostat_test::Columns;

TEST(EmpiricalVariogram, BinsIncludeTheirUpperBoundAndDropPairsBeyondTheCutoff) {
    // Ten points one metre apart on a line, cutoff 3 in three bins: pairs at
    // 1, 2 and 3 m fall in bins 1, 2 and 3; farther pairs in none.
    Columns c;
    for (int i = 0; i < 10; ++i) {
        c.x.push_back(i);
        c.y.push_back(0.0);
        // Squares make the difference depend on the position as well as on the lag, so a wrongly
        // paired point changes gamma.
        c.z.push_back(i * i);
    }
    EmpiricalVariogramOptions o;
    o.cutoff = 3;
    o.bins = 3;
    const auto v = empiricalVariogram(c.x, c.y, c.z, o);
    ASSERT_TRUE(v) << v.reason();
    ASSERT_EQ(v->lags.size(), 3u);
    for (int lag = 1; lag <= 3; ++lag) {
        double sq = 0;
        // For lag 1 the differences are 1, 3, ... 17, their squares sum to 969, and gamma is 969 /
        // (2 * 9), about 53.8.
        for (int i = 0; i + lag < 10; ++i) sq += std::pow((i + lag) * (i + lag) - i * i, 2);
        const VariogramLag& l = v->lags[static_cast<std::size_t>(lag - 1)];
        EXPECT_EQ(l.pairs, 10 - lag);
        // All pairs of a bin are equally far apart here, so their mean distance is the lag itself.
        EXPECT_DOUBLE_EQ(l.distance, lag);
        EXPECT_DOUBLE_EQ(l.gamma, sq / (2.0 * (10 - lag)));
    }
    EXPECT_FALSE(v->sampled);
}

TEST(EmpiricalVariogram, SampledPairsEstimateTheExactVariogramReproducibly) {
    const Columns c = geostat_test::smoothField(3000, 11);
    EmpiricalVariogramOptions exact;
    // Above the 3000 points, so this run uses all pairs; the limit of 100 below makes the other
    // one sample.
    exact.exactPointLimit = 1'000'000;
    EmpiricalVariogramOptions sampled;
    sampled.exactPointLimit = 100;
    const auto e = empiricalVariogram(c.x, c.y, c.z, exact);
    const auto s = empiricalVariogram(c.x, c.y, c.z, sampled);
    const auto again = empiricalVariogram(c.x, c.y, c.z, sampled);
    ASSERT_TRUE(e && s && again);
    ASSERT_TRUE(s->sampled);
    ASSERT_EQ(e->lags.size(), s->lags.size());
    for (std::size_t i = 0; i < e->lags.size(); ++i) {
        // Sampling error is allowed for, more in gamma (5 %) than in distance (1 %), while the
        // repeated run must match to the last bit.
        EXPECT_NEAR(s->lags[i].gamma, e->lags[i].gamma, 0.05 * e->lags[i].gamma) << "lag " << i;
        EXPECT_NEAR(s->lags[i].distance, e->lags[i].distance, 0.01 * e->lags[i].distance) << "lag " << i;
        EXPECT_EQ(s->lags[i].gamma, again->lags[i].gamma);
    }
}

TEST(EmpiricalVariogram, UnusableSamplesFailWithAReason) {
    const Columns good = geostat_test::smoothField(20, 3);
    // Each copy is spoilt in one way only, so the reason returned can be tied to that flaw.
    Columns onePlace = good, constant = good, few = good, notANumber = good, farApart = good;
    for (double& v : onePlace.x) v = 1;
    for (double& v : onePlace.y) v = 2;
    for (double& v : constant.z) v = 4;
    // Nine points are one below the minimum of ten.
    few.x.resize(9), few.y.resize(9), few.z.resize(9);
    notANumber.z[3] = std::nan("");
    // The gap of 3e308 exceeds the largest double, about 1.8e308, and becomes infinite.
    farApart.x[0] = -1.5e308, farApart.x[1] = 1.5e308;  // finite, but their distance is not
    const struct {
        const char* name;
        // Only a reference: the copies above have to outlive the table.
        const Columns& c;
        const char* reason;
    } cases[] = {
        {"one place", onePlace, "All points lie at one place."},
        {"constant", constant, "All values are equal."},
        {"nine points", few, "Fewer than 10 points."},
        {"NaN value", notANumber, "A coordinate or value is not a finite number."},
        {"too far apart", farApart, "The points lie too far apart for their distances to be measured."}};
    for (const auto& k : cases) {
        const auto v = empiricalVariogram(k.c.x, k.c.y, k.c.z);
        EXPECT_FALSE(v) << k.name;
        EXPECT_EQ(v.reason(), k.reason) << k.name;
    }
}

TEST(EmpiricalVariogram, EqualsGstatVariogram) {
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep not found";
    const Columns c = geostat_test::smoothField(150, 5);
    const std::string dir = geostat_test::freshFolder("variogram");
    // The reference run is given only the folder, so the points must be written there first.
    geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {c.x, c.y, c.z});
    const auto want = geostat_test::runReference("variogram", dir);
    const auto got = empiricalVariogram(c.x, c.y, c.z);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->lags.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The reference rows hold pair count, mean distance and gamma. Counts must agree exactly;
        // the other two may differ by rounding.
        EXPECT_EQ(static_cast<double>(got->lags[i].pairs), want[i][0]) << "lag " << i;
        EXPECT_LT(geostat_test::relativeError(got->lags[i].distance, want[i][1]), 1e-12) << "lag " << i;
        EXPECT_LT(geostat_test::relativeError(got->lags[i].gamma, want[i][2]), 1e-12) << "lag " << i;
    }
}

}  // namespace
