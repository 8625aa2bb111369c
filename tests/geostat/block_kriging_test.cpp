#include "engine/geostat/block_kriging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/geostat/ordinary_kriging.h"
#include "test_fields.h"

namespace {

using namespace tarvel::geostat;
using geostat_test::Columns;

const VariogramModel kModels[] = {{VariogramKind::Sph, 0.08, 0.6, 35.0},
                                  {VariogramKind::Exp, 0.05, 0.7, 12.0},
                                  {VariogramKind::Gau, 0.09, 0.5, 15.0}};

TEST(SquareBlock, PointsAreCentredWeightedToOneAndInsideTheBlock) {
    const SquareBlock b = squareBlock(10.0);
    double weights = 0, mx = 0, my = 0;
    for (const BlockPoint& p : b) {
        weights += p.weight;
        mx += p.weight * p.dx;
        my += p.weight * p.dy;
        EXPECT_LT(std::fabs(p.dx), 5.0);
        EXPECT_LT(std::fabs(p.dy), 5.0);
        EXPECT_GT(p.weight, 0.0);
    }
    EXPECT_NEAR(weights, 1.0, 1e-15);
    EXPECT_NEAR(mx, 0.0, 1e-14);
    EXPECT_NEAR(my, 0.0, 1e-14);
    // The four-point rule integrates polynomials to degree 7 exactly: the
    // mean of x^2 over [-5, 5] is 25 / 3.
    double x2 = 0;
    for (const BlockPoint& p : b) x2 += p.weight * p.dx * p.dx;
    EXPECT_NEAR(x2, 25.0 / 3.0, 1e-12);
    for (const BlockPoint& p : squareBlock(0.0)) {
        EXPECT_EQ(p.dx, 0.0);
        EXPECT_EQ(p.dy, 0.0);
    }
    for (const double bad : {-1.0, std::nan(""), HUGE_VAL})
        EXPECT_THROW(squareBlock(bad), std::invalid_argument);
}

TEST(SquareBlock, CovariancesLeaveOutTheNuggetAndShrinkWithTheBlock) {
    for (const VariogramModel& m : kModels) {
        SCOPED_TRACE(kindName(m.kind));
        // A block of (almost) no size: the structured part's covariance, no nugget.
        const SquareBlock tiny = squareBlock(1e-9);
        // (Sph and Exp rise linearly from 0: a difference of the order of the side.)
        EXPECT_NEAR(blockToBlockCovariance(m, tiny), m.psill, 1e-10);
        EXPECT_NEAR(pointToBlockCovariance(m, tiny, 3.0, 4.0), m.covariance(5.0), 1e-10);
        // Larger blocks average over longer distances: less covariance.
        double last = m.psill;
        for (const double side : {2.0, 5.0, 10.0, 40.0}) {
            const double c = blockToBlockCovariance(m, squareBlock(side));
            EXPECT_LT(c, last) << "side " << side;
            EXPECT_GT(c, 0.0);
            last = c;
        }
    }
    // Beyond the spherical model's range from every block point: nothing.
    const VariogramModel sph{VariogramKind::Sph, 0.1, 1.0, 10.0};
    EXPECT_EQ(pointToBlockCovariance(sph, squareBlock(4.0), 13.0, 0.0), 0.0);
}

TEST(BlockKriging, SideZeroIsThePointAndATinyBlockIsThePointWithoutItsNugget) {
    const Columns c = geostat_test::smoothField(200, 21);
    for (const VariogramModel& m : kModels) {
        SCOPED_TRACE(kindName(m.kind));
        const OrdinaryKriging k(c.x, c.y, c.z, m, 20);
        for (const auto& [tx, ty] :
             {std::pair{33.3, 44.4}, std::pair{71.0, 12.5}, std::pair{c.x[5], c.y[5]}}) {
            const KrigingEstimate point = k.estimateWithVariance(tx, ty);
            const KrigingEstimate zero = k.estimateBlockWithVariance(tx, ty, 0.0);
            EXPECT_EQ(zero.value, point.value);
            EXPECT_EQ(zero.variance, point.variance);
            if (tx == c.x[5]) continue;  // at a data point the nugget is not smooth in the block's size
            const KrigingEstimate tiny = k.estimateBlockWithVariance(tx, ty, 1e-6);
            EXPECT_NEAR(tiny.value, point.value, 1e-7);
            EXPECT_NEAR(tiny.variance, point.variance - m.nugget, 1e-7);
            // The mean over a block is known better than one more record at its centre.
            const KrigingEstimate five = k.estimateBlockWithVariance(tx, ty, 5.0);
            EXPECT_LT(five.variance, point.variance - m.nugget);
            EXPECT_GT(five.variance, 0.0);
        }
        const std::vector<double> flat(c.x.size(), 7.25);
        EXPECT_NEAR(OrdinaryKriging(c.x, c.y, flat, m).estimateBlockWithVariance(33.3, 44.4, 10.0).value,
                    7.25, 1e-10);
        EXPECT_THROW(k.estimateBlockWithVariance(1.0, 1.0, -2.0), std::invalid_argument);
    }
}

// The table of block sizes, models and neighbourhoods against gstat's
// krige(..., block = c(b, b)), one R run for all cases.
TEST(BlockKriging, AgreesWithGstatKrigeBlock) {
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep not found";
    const Columns c = geostat_test::smoothField(300, 9);
    auto [tx, ty] = geostat_test::scatteredTargets(30, 5);
    // A target at a data point and one outside the points' extent.
    tx.push_back(c.x[7]);
    ty.push_back(c.y[7]);
    tx.push_back(108.0);
    ty.push_back(-6.0);
    struct Case {
        VariogramModel model;
        int nmax;  // 0: all points
        double block;
    };
    std::vector<Case> cases;
    for (const VariogramModel& m : kModels)
        for (const int nmax : {0, 30})
            for (const double block : {0.0, 2.0, 5.0, 10.0}) cases.push_back({m, nmax, block});
    const std::string dir = geostat_test::freshFolder("krige_blocks");
    geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {c.x, c.y, c.z});
    geostat_test::writeCsv(dir + "/targets.csv", {"x", "y"}, {tx, ty});
    {
        std::ofstream out(dir + "/cases.csv");
        out.precision(17);
        out << "model,psill,range,nugget,nmax,block\n";
        for (const Case& k : cases)
            out << kindName(k.model.kind) << "," << k.model.psill << "," << k.model.range << ","
                << k.model.nugget << "," << k.nmax << "," << k.block << "\n";
    }
    const auto want = geostat_test::runReference("blocks", dir);
    ASSERT_EQ(want.size(), cases.size() * tx.size());
    for (std::size_t ci = 0; ci < cases.size(); ++ci) {
        const Case& k = cases[ci];
        SCOPED_TRACE(std::string(kindName(k.model.kind)) + " nmax " + std::to_string(k.nmax) + " block " +
                     std::to_string(k.block));
        const int nmax = k.nmax > 0 ? k.nmax : static_cast<int>(c.x.size());
        const OrdinaryKriging kriging(c.x, c.y, c.z, k.model, nmax);
        for (std::size_t i = 0; i < tx.size(); ++i) {
            const auto& row = want[ci * tx.size() + i];
            ASSERT_EQ(row.size(), 3u);
            ASSERT_EQ(row[0], static_cast<double>(ci + 1));
            const KrigingEstimate e = kriging.estimateBlockWithVariance(tx[i], ty[i], k.block);
            EXPECT_LT(geostat_test::relativeError(e.value, row[1]), 1e-6) << "target " << i;
            // At a data point the point variance is 0 up to rounding on both sides.
            const bool roundingOfZero =
                std::fabs(row[2]) < 1e-12 * k.model.sill() && std::fabs(e.variance) < 1e-12 * k.model.sill();
            if (!roundingOfZero) {
                EXPECT_LT(geostat_test::relativeError(e.variance, row[2]), 1e-6) << "target " << i;
            }
        }
    }
}

}  // namespace
