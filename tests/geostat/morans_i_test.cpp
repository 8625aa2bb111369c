/*
 * Checks Moran's I, its moments under randomisation, z and p in two independent ways. A slow
 * computation from a full weight matrix serves small layouts, including a grid full of ties, and
 * spdep serves a larger one where R is installed. In between, structured and purely random values
 * at the same places show that the statistic tells them apart, and unusable input must fail with a
 * reason.
 */
#include "engine/geostat/morans_i.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "test_fields.h"

namespace {

using namespace tarvel::geostat;
using geostat_test::Columns;

// Moran's I and its moments under randomisation from a dense weight matrix
// built by brute force (k nearest by distance, then index), in the textbook
// form: S1 = 1/2 sum (w_ij + w_ji)^2, S2 = sum_i (w_i. + w_.i)^2.
MoranResult denseMoran(const Columns& c, int k) {
    // n * n weights, practical only for the small samples used here.
    const std::size_t n = c.x.size();
    std::vector<std::vector<double>> w(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        auto d2 = [&](std::size_t j) { return std::pow(c.x[i] - c.x[j], 2) + std::pow(c.y[i] - c.y[j], 2); };
        // A point is not its own neighbour. The list still runs 0, 1, 2, ... at this stage, so
        // point i sits at position i; after sorting, this would remove the wrong one.
        order.erase(order.begin() + static_cast<long>(i));
        // The sort is stable and starts from ascending indices, so points at equal distance stay
        // in order of index.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return d2(a) < d2(b); });
        // Each row sums to 1. The matrix need not be symmetric: j can be among the k nearest of i
        // without the reverse, which is why S1 and S2 combine both directions.
        for (int r = 0; r < k; ++r) w[i][order[static_cast<std::size_t>(r)]] = 1.0 / k;
    }
    const double N = static_cast<double>(n);
    const double mean = std::accumulate(c.z.begin(), c.z.end(), 0.0) / N;
    double S0 = 0, S1 = 0, S2 = 0, cross = 0, m2 = 0, m4 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0, col = 0;
        for (std::size_t j = 0; j < n; ++j) {
            S0 += w[i][j];
            S1 += 0.5 * std::pow(w[i][j] + w[j][i], 2);
            row += w[i][j];
            col += w[j][i];
            cross += w[i][j] * (c.z[i] - mean) * (c.z[j] - mean);
        }
        S2 += std::pow(row + col, 2);
        m2 += std::pow(c.z[i] - mean, 2);
        m4 += std::pow(c.z[i] - mean, 4);
    }
    MoranResult r;
    // With rows summing to 1, S0 equals n and the factor N / S0 is 1 up to rounding.
    r.I = N / S0 * cross / m2;
    r.expectation = -1 / (N - 1);
    // Kurtosis of the values, about 3 for normal ones; it carries their distribution into the
    // variance.
    const double K = N * m4 / (m2 * m2);
    r.variance = (N * ((N * N - 3 * N + 3) * S1 - N * S2 + 3 * S0 * S0) -
                  K * (N * (N - 1) * S1 - 2 * N * S2 + 6 * S0 * S0)) /
                     ((N - 1) * (N - 2) * (N - 3) * S0 * S0) -
                 r.expectation * r.expectation;
    r.z = (r.I - r.expectation) / std::sqrt(r.variance);
    return r;
}

Columns gridField() {
    Columns c;  // 8 x 6 grid: neighbours tie in distance everywhere
    for (int r = 0; r < 6; ++r)
        for (int q = 0; q < 8; ++q) {
            c.x.push_back(q);
            c.y.push_back(r);
            // The remainder gives whole numbers from 0 to 4, and the added 0.1 * q gives the
            // columns different values.
            c.z.push_back((q * 7 + r * 3) % 5 + 0.1 * q);
        }
    return c;
}

TEST(MoransI, EqualsTheDenseFormulasOnScatteredAndTiedLayouts) {
    const struct {
        const char* name;
        Columns c;
        int k;
    } cases[] = {{"scattered", geostat_test::smoothField(40, 2), 8},
                 {"grid with ties", gridField(), 8},
                 {"scattered k=3", geostat_test::smoothField(25, 8), 3}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const auto got = moransI(t.c.x, t.c.y, t.c.z, t.k);
        ASSERT_TRUE(got) << got.reason();
        const MoranResult want = denseMoran(t.c, t.k);
        EXPECT_NEAR(got->I, want.I, 1e-12);
        EXPECT_DOUBLE_EQ(got->expectation, want.expectation);
        EXPECT_NEAR(got->variance, want.variance, 1e-12);
        // Looser than for I, because dividing by the small standard deviation enlarges rounding
        // errors.
        EXPECT_NEAR(got->z, want.z, 1e-9);
        // The upper tail only: p is small for positive autocorrelation, not for negative.
        EXPECT_NEAR(got->p, 0.5 * std::erfc(want.z / std::sqrt(2.0)), 1e-12);
    }
}

TEST(MoransI, SeesStructureAndItsAbsence) {
    const Columns smooth = geostat_test::smoothField(500, 3, 0.05);
    Columns noise = smooth;
    std::mt19937 gen(1);
    std::normal_distribution<double> e;
    // Only the values are replaced; the places, and with them the neighbours, stay those of the
    // smooth field.
    for (double& v : noise.z) v = e(gen);
    const auto s = moransI(smooth.x, smooth.y, smooth.z);
    const auto n = moransI(noise.x, noise.y, noise.z);
    ASSERT_TRUE(s && n);
    EXPECT_GT(s->I, 0.8);
    EXPECT_LT(s->p, 1e-10);
    EXPECT_LT(std::fabs(n->z), 4.0);
}

TEST(MoransI, FailsWithAReasonOnUnusableInput) {
    Columns c = geostat_test::smoothField(12, 4);
    // With 12 points each has only 11 others, so 12 neighbours cannot be found.
    EXPECT_EQ(moransI(c.x, c.y, c.z, 12).reason(), "Moran's I needs more points than neighbours per point.");
    for (double& v : c.z) v = 3;
    EXPECT_EQ(moransI(c.x, c.y, c.z).reason(), "All values are equal.");
}

TEST(MoransI, EqualsSpdepMoranTest) {
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep not found";
    const Columns c = geostat_test::smoothField(400, 17);
    const std::string dir = geostat_test::freshFolder("moran");
    geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {c.x, c.y, c.z});
    const auto want = geostat_test::runReference("moran", dir);
    ASSERT_EQ(want.size(), 1u);
    const auto got = moransI(c.x, c.y, c.z);
    ASSERT_TRUE(got);
    // The single reference row holds I, expectation, variance, z and p.
    EXPECT_LT(geostat_test::relativeError(got->I, want[0][0]), 1e-10);
    EXPECT_LT(geostat_test::relativeError(got->expectation, want[0][1]), 1e-12);
    EXPECT_LT(geostat_test::relativeError(got->variance, want[0][2]), 1e-10);
    EXPECT_LT(geostat_test::relativeError(got->z, want[0][3]), 1e-9);
    // The widest tolerance, since far out in the tail a tiny relative change in z becomes a much
    // larger one in p.
    EXPECT_LT(geostat_test::relativeError(got->p, want[0][4]), 1e-6);
}

}  // namespace
