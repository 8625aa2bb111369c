/*
 * Tests variogram fitting on models whose answer is known, against gstat, and on input at the edge
 * of what can be fitted. Lags come from a model's own curve, from a simulated field or from
 * hand-written numbers; each set is fitted, and the model or the reason for failure is checked.
 * For gstat, one field and a list of kinds and methods are written to a folder, and the rows from
 * R are matched to that list by position. The last test pins the model's formulas, on which the
 * planted lags rest.
 */
#include "engine/geostat/variogram_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/geostat/random_field.h"
#include "test_fields.h"

namespace {

using namespace tarvel::geostat;

// Lags at 3, 6, ... 45 m whose semivariances follow the model exactly.
EmpiricalVariogram planted(const VariogramModel& m) {
    EmpiricalVariogram v;
    for (int i = 1; i <= 15; ++i) {
        const double h = 3.0 * i;
        // The pair counts grow from 60 to 200, so the lags weigh unequally. As they lie exactly on
        // the model, the weighted error is 0 there under each of the weightings.
        v.lags.push_back(VariogramLag{h, m.gamma(h), 50 + 10 * i});
    }
    // These restate the lags above: 15 lags of 3 m end at 45 m.
    v.cutoff = 45;
    v.width = 3;
    return v;
}

TEST(VariogramFit, RecoversAPlantedModelAndPicksItsKind) {
    const VariogramModel cases[] = {{VariogramKind::Sph, 0.3, 1.2, 30.0},
                                    {VariogramKind::Exp, 0.1, 2.0, 8.0},
                                    {VariogramKind::Gau, 0.5, 1.0, 14.0},
                                    {VariogramKind::Sph, 0.0, 3.0, 20.0}};
    for (const FitWeights weights :
         {FitWeights::ModelGamma, FitWeights::Distance, FitWeights::EmpiricalGamma}) {
        for (const VariogramModel& m : cases) {
            SCOPED_TRACE(std::string(kindName(m.kind)) + " range " + std::to_string(m.range) + " weights " +
                         std::to_string(static_cast<int>(weights)));
            const auto same = fitVariogram(planted(m), m.kind, weights);
            ASSERT_TRUE(same) << same.reason();
            // The nugget's tolerance is scaled by the sill, since the last case has nugget 0 and a
            // tolerance relative to that would be 0. For the first case it is 1e-4 * 1.5.
            EXPECT_NEAR(same->model.nugget, m.nugget, 1e-4 * m.sill());
            EXPECT_NEAR(same->model.psill, m.psill, 1e-4 * m.sill());
            EXPECT_NEAR(same->model.range, m.range, 1e-4 * m.range);
            EXPECT_LT(same->weightedSse, 1e-8);

            // The lags follow one kind exactly, so the choice among the kinds must fall on that
            // one.
            const auto best = fitBestVariogram(planted(m), weights);
            ASSERT_TRUE(best);
            EXPECT_EQ(best->model.kind, m.kind);
        }
    }
}

// Cressie's criterion, sum N_h (gamma_hat_h / gamma(h) - 1)^2.
double cressieCriterion(const EmpiricalVariogram& v, const VariogramModel& m) {
    double s = 0;
    for (const VariogramLag& l : v.lags) {
        // The residual is relative to the model: 1.1 against a model value of 1.0 with 100 pairs
        // adds 100 * 0.01 = 1. The model must not be 0 at a lag, as it is the divisor.
        const double r = l.gamma / m.gamma(l.distance) - 1;
        s += static_cast<double>(l.pairs) * r * r;
    }
    return s;
}

// Our fit of each kind beside gstat's fit.variogram on the same points
// (whose variogram equals gstat's). N_h / h^2 is gstat's fit.method 7: the
// parameters agree. The model's weights are fit.method 2, which gstat
// reaches by Gauss-Newton steps that do not always converge: ours must
// reach a criterion at least as small as gstat's parameters give.
TEST(VariogramFit, AgreesWithGstatFitVariogram) {
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep not found";
    RandomFieldOptions o;
    o.points = 1500;
    o.passLength = 150;
    o.range = 15;
    o.seed = 3;
    const RandomField c = simulateRandomField(o);
    const std::string dir = geostat_test::freshFolder("fit");
    geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {c.x, c.y, c.z});
    struct Case {
        VariogramKind kind;
        FitWeights weights;
        int method;
    };
    const Case cases[] = {
        {VariogramKind::Sph, FitWeights::Distance, 7},   {VariogramKind::Exp, FitWeights::Distance, 7},
        {VariogramKind::Gau, FitWeights::Distance, 7},   {VariogramKind::Sph, FitWeights::ModelGamma, 2},
        {VariogramKind::Exp, FitWeights::ModelGamma, 2}, {VariogramKind::Gau, FitWeights::ModelGamma, 2}};
    {
        // The scope closes fit.csv before R reads it. Its rows stand in the order of cases, and
        // the results are read back by the same index.
        std::ofstream fit(dir + "/fit.csv");
        fit << "model,method\n";
        for (const Case& k : cases) fit << kindName(k.kind) << ',' << k.method << '\n';
    }
    const auto want = geostat_test::runReference("fit", dir);
    // Stops when R failed or left out a case, since want[i] below relies on one row per case.
    ASSERT_EQ(want.size(), std::size(cases));
    const auto v = empiricalVariogram(c.x, c.y, c.z);
    ASSERT_TRUE(v);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(kindName(cases[i].kind)) + " fit.method " + std::to_string(cases[i].method));
        const auto got = fitVariogram(*v, cases[i].kind, cases[i].weights);
        ASSERT_TRUE(got) << got.reason();
        // The row from R is taken as nugget, partial sill and range, the field order of
        // VariogramModel.
        const VariogramModel theirs{cases[i].kind, want[i][0], want[i][1], want[i][2]};
        if (cases[i].weights == FitWeights::Distance) {
            EXPECT_NEAR(got->model.nugget, theirs.nugget, 5e-3 * theirs.sill());
            EXPECT_NEAR(got->model.psill, theirs.psill, 5e-3 * theirs.sill());
            EXPECT_LT(geostat_test::relativeError(got->model.range, theirs.range), 5e-3);
        } else {
            // First shows that weightedSse is Cressie's criterion at our parameters; only then can
            // it be set against the criterion at gstat's in the next check.
            EXPECT_NEAR(got->weightedSse, cressieCriterion(*v, got->model), 1e-9 * got->weightedSse);
            // The factor lets rounding through when both fits reach the same minimum.
            EXPECT_LE(got->weightedSse, cressieCriterion(*v, theirs) * (1 + 1e-9));
            // And close to gstat's where gstat converged.
            EXPECT_LT(geostat_test::relativeError(got->model.sill(), theirs.sill()), 0.1);
        }
    }
}

TEST(VariogramFit, KeepsNuggetAndPartialSillNonnegative) {
    // Semivariances falling with distance: an unconstrained fit would give a
    // negative partial sill.
    EmpiricalVariogram v;
    // The values fall from 2.8 at 2 m to 1.0 at 20 m, with equal pair counts.
    for (int i = 1; i <= 10; ++i) v.lags.push_back(VariogramLag{2.0 * i, 3.0 - 0.2 * i, 100});
    for (VariogramKind kind : kAllKinds) {
        const auto f = fitVariogram(v, kind);
        ASSERT_TRUE(f) << f.reason();
        EXPECT_GE(f->model.nugget, 0.0);
        EXPECT_GE(f->model.psill, 0.0);
        // Nugget and partial sill may sit on 0, but the range divides the distance in the model,
        // so it must stay above 0.
        EXPECT_GT(f->model.range, 0.0);
    }
}

TEST(VariogramFit, FailsWithAReasonWhenNothingCanBeFitted) {
    EmpiricalVariogram twoLags;
    // Two lags cannot fix three parameters: nugget, partial sill and range.
    twoLags.lags = {{1.0, 1.0, 10}, {2.0, 2.0, 10}};
    EmpiricalVariogram flatZero;
    // Three lags are enough for the count, so here the zero semivariances decide the message.
    flatZero.lags = {{1.0, 0.0, 10}, {2.0, 0.0, 10}, {3.0, 0.0, 10}};
    EXPECT_EQ(fitBestVariogram(twoLags).reason(),
              "Too few lags (2) to fit a variogram; at least 3 are needed.");
    EXPECT_EQ(fitBestVariogram(flatZero).reason(), "All semivariances are 0: the values do not vary.");
}

TEST(VariogramModel, GammaAndCovarianceFollowVgmConventions) {
    const VariogramModel sph{VariogramKind::Sph, 0.5, 2.0, 10.0};
    const VariogramModel exp{VariogramKind::Exp, 0.5, 2.0, 10.0};
    const VariogramModel gau{VariogramKind::Gau, 0.5, 2.0, 10.0};
    // The nugget is a jump just after distance 0: at 0 itself gamma is 0 and the covariance is the
    // whole sill, 0.5 + 2.0.
    EXPECT_EQ(sph.gamma(0.0), 0.0);
    EXPECT_EQ(sph.covariance(0.0), 2.5);
    // At half the range the spherical form is 1.5 * 0.5 - 0.5 * 0.5^3 = 0.6875, which makes gamma
    // 1.875.
    EXPECT_DOUBLE_EQ(sph.gamma(5.0), 0.5 + 2.0 * (0.75 - 0.0625));
    EXPECT_DOUBLE_EQ(sph.gamma(10.0), 2.5);
    // Past the range gamma must stay at the sill; the cubic itself would turn down, at h/range 5
    // to 7.5 - 62.5 = -55.
    EXPECT_DOUBLE_EQ(sph.gamma(50.0), 2.5);
    // Exp and Gau take the scale parameter, not the practical range.
    EXPECT_DOUBLE_EQ(exp.gamma(10.0), 0.5 + 2.0 * (1 - std::exp(-1.0)));
    EXPECT_DOUBLE_EQ(gau.gamma(20.0), 0.5 + 2.0 * (1 - std::exp(-4.0)));
    // Away from 0 the covariance is sill minus gamma, so the nugget cancels and only the partial
    // sill's part is left.
    EXPECT_DOUBLE_EQ(gau.covariance(20.0), 2.0 * std::exp(-4.0));
    EXPECT_EQ(kindName(VariogramKind::Gau), "Gau");
}

}  // namespace
