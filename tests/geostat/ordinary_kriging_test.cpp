/*
 * Checks point kriging by its exact properties first and by comparison with gstat last. The tests
 * build scattered points, hand them with a variogram model to an OrdinaryKriging object and query
 * it at chosen targets. The properties need no outside tool: data points come back with variance
 * 0, a constant field stays constant, and degenerate input gives NaN. The comparison passes
 * points, targets and model to R as CSV files in a fresh folder and reads back one row of value
 * and variance per target.
 */
#include "engine/geostat/ordinary_kriging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "test_fields.h"

namespace {

using namespace tarvel::geostat;
using geostat_test::Columns;

TEST(OrdinaryKriging, ReproducesDataPointsAndAConstantField) {
    const Columns c = geostat_test::smoothField(200, 21);
    const VariogramModel models[] = {{VariogramKind::Sph, 0.1, 1.0, 30.0},
                                     {VariogramKind::Exp, 0.0, 1.0, 10.0},
                                     {VariogramKind::Gau, 0.2, 1.0, 12.0}};
    for (const VariogramModel& m : models) {
        SCOPED_TRACE(kindName(m.kind));
        const OrdinaryKriging k(c.x, c.y, c.z, m);
        // Step 17 over 200 points visits the indices 0, 17, ... 187, so twelve data points are
        // checked for each model.
        for (std::size_t i = 0; i < c.x.size(); i += 17) {
            const KrigingEstimate e = k.estimateWithVariance(c.x[i], c.y[i]);
            // At a data point the right-hand side equals that point's own column of the system, so
            // the whole weight falls on it, with or without a nugget.
            EXPECT_NEAR(e.value, c.z[i], 1e-8);
            EXPECT_NEAR(e.variance, 0.0, 1e-8);
        }
        const std::vector<double> flat(c.x.size(), 7.25);
        const OrdinaryKriging f(c.x, c.y, flat, m);
        // The weights sum to one, so a constant comes back whatever the model or the target.
        EXPECT_NEAR(f.estimate(33.3, 44.4), 7.25, 1e-10);
    }
}

TEST(OrdinaryKriging, UsesWhatThereIsAndReportsASingularSystemAsNaN) {
    const VariogramModel m{VariogramKind::Sph, 0.0, 1.0, 10.0};
    // Two points only: nmax 30 takes both; midway, each weighs one half.
    const std::vector<double> x{0.0, 4.0}, y{0.0, 0.0}, z{1.0, 3.0};
    EXPECT_DOUBLE_EQ(OrdinaryKriging(x, y, z, m).estimate(2.0, 0.0), 2.0);
    // Two points at one place without a nugget: the system is singular.
    const std::vector<double> dx{0.0, 0.0, 5.0}, dy{1.0, 1.0, 0.0}, dz{1.0, 2.0, 3.0};
    // The two points are 0 apart, so their rows in the system are equal and no unique weights
    // exist. The caller gets NaN, not an exception.
    EXPECT_TRUE(std::isnan(OrdinaryKriging(dx, dy, dz, m).estimate(1.0, 1.0)));
    // No points at all.
    const std::vector<double> none;
    EXPECT_TRUE(std::isnan(OrdinaryKriging(none, none, none, m).estimate(0.0, 0.0)));
}

// A thread keeps the factor of the last neighbourhood it solved; an object
// made where an earlier one was (the same loop body) must not take the
// earlier model's factor for its own.
TEST(OrdinaryKriging, AnObjectInTheEarlierOnesPlaceSolvesWithItsOwnModel) {
    const Columns c = geostat_test::smoothField(200, 3);
    const VariogramModel models[] = {{VariogramKind::Sph, 0.1, 1.0, 30.0},
                                     {VariogramKind::Exp, 0.3, 2.0, 8.0},
                                     {VariogramKind::Gau, 0.2, 1.0, 12.0}};
    // Both lists are filled in the order of models, so equal indices belong to the same model.
    std::vector<KrigingEstimate> fresh, following;
    for (const VariogramModel& m : models) {
        const OrdinaryKriging k(c.x, c.y, c.z, m, 12);
        k.estimate(95.0, 75.0);  // another neighbourhood first: the factor is made anew
        fresh.push_back(k.estimateWithVariance(40.0, 40.0));
    }
    // Each object's first query here is the place solved last by the object before it, with the
    // same points and so the same neighbours; only the model differs. The first pass follows the
    // Gau object of the loop above.
    for (const VariogramModel& m : models) {
        const OrdinaryKriging k(c.x, c.y, c.z, m, 12);
        following.push_back(k.estimateWithVariance(40.0, 40.0));
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Equality is exact on purpose: the same data, model and neighbours run the same
        // arithmetic, so a difference means a factor from elsewhere.
        EXPECT_EQ(following[i].value, fresh[i].value) << kindName(models[i].kind);
        EXPECT_EQ(following[i].variance, fresh[i].variance) << kindName(models[i].kind);
    }
}

TEST(OrdinaryKriging, AgreesWithGstatKrigeForTheSameModel) {
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep not found";
    const Columns c = geostat_test::smoothField(300, 9);
    auto [tx, ty] = geostat_test::scatteredTargets(60, 4);
    const VariogramModel models[] = {{VariogramKind::Sph, 0.08, 0.6, 35.0},
                                     {VariogramKind::Exp, 0.05, 0.7, 12.0},
                                     {VariogramKind::Gau, 0.09, 0.5, 15.0}};
    for (const VariogramModel& m : models) {
        SCOPED_TRACE(kindName(m.kind));
        const std::string dir =
            geostat_test::freshFolder(std::string("krige_") + std::string(kindName(m.kind)));
        geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {c.x, c.y, c.z});
        geostat_test::writeCsv(dir + "/targets.csv", {"x", "y"}, {tx, ty});
        {
            // The inner scope closes model.csv, and so flushes it, before R is started.
            std::ofstream model(dir + "/model.csv");
            // writeCsv takes numbers only, so the numbers go through a file of their own and the
            // kind's name is put in front of the text read back. The first model gives the row
            // Sph,0.6,35,0.08,30.
            geostat_test::writeCsv(dir + "/model_numbers.csv", {"psill", "range", "nugget", "nmax"},
                                   {{m.psill}, {m.range}, {m.nugget}, {30.0}});
            std::ifstream numbers(dir + "/model_numbers.csv");
            std::string header, row;
            std::getline(numbers, header);
            std::getline(numbers, row);
            model << "model," << header << "\n" << kindName(m.kind) << "," << row << "\n";
        }
        const auto want = geostat_test::runReference("krige", dir);
        // A failed run returns no rows; stopping here keeps want[i] below in range.
        ASSERT_EQ(want.size(), tx.size());
        // The 30 neighbours must match the nmax written to the model file, or the two sides solve
        // different systems.
        const OrdinaryKriging k(c.x, c.y, c.z, m, 30);
        for (std::size_t i = 0; i < tx.size(); ++i) {
            const KrigingEstimate e = k.estimateWithVariance(tx[i], ty[i]);
            EXPECT_LT(geostat_test::relativeError(e.value, want[i][0]), 1e-6) << "target " << i;
            EXPECT_LT(geostat_test::relativeError(e.variance, want[i][1]), 1e-6) << "target " << i;
        }
    }
}

}  // namespace
