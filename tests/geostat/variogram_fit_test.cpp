#include "geostat/variogram_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace tarvel::geostat;

// Lags at 3, 6, ... 45 m whose semivariances follow the model exactly.
EmpiricalVariogram planted(const VariogramModel& m) {
  EmpiricalVariogram v;
  for (int i = 1; i <= 15; ++i) {
    const double h = 3.0 * i;
    v.lags.push_back(VariogramLag{h, m.gamma(h), 50 + 10 * i});
  }
  v.cutoff = 45;
  v.width = 3;
  return v;
}

TEST(VariogramFit, RecoversAPlantedModelAndPicksItsKind) {
  const VariogramModel cases[] = {{VariogramKind::Sph, 0.3, 1.2, 30.0},
                                  {VariogramKind::Exp, 0.1, 2.0, 8.0},
                                  {VariogramKind::Gau, 0.5, 1.0, 14.0},
                                  {VariogramKind::Sph, 0.0, 3.0, 20.0}};
  for (const VariogramModel& m : cases) {
    SCOPED_TRACE(std::string(kindName(m.kind)) + " range " + std::to_string(m.range));
    const auto same = fitVariogram(planted(m), m.kind);
    ASSERT_TRUE(same) << same.reason();
    EXPECT_NEAR(same->model.nugget, m.nugget, 1e-4 * m.sill());
    EXPECT_NEAR(same->model.psill, m.psill, 1e-4 * m.sill());
    EXPECT_NEAR(same->model.range, m.range, 1e-4 * m.range);
    EXPECT_LT(same->weightedSse, 1e-8);

    const auto best = fitBestVariogram(planted(m));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->model.kind, m.kind);
  }
}

TEST(VariogramFit, KeepsNuggetAndPartialSillNonnegative) {
  // Semivariances falling with distance: an unconstrained fit would give a
  // negative partial sill.
  EmpiricalVariogram v;
  for (int i = 1; i <= 10; ++i) v.lags.push_back(VariogramLag{2.0 * i, 3.0 - 0.2 * i, 100});
  for (VariogramKind kind : kAllKinds) {
    const auto f = fitVariogram(v, kind);
    ASSERT_TRUE(f) << f.reason();
    EXPECT_GE(f->model.nugget, 0.0);
    EXPECT_GE(f->model.psill, 0.0);
    EXPECT_GT(f->model.range, 0.0);
  }
}

TEST(VariogramFit, FailsWithAReasonWhenNothingCanBeFitted) {
  EmpiricalVariogram twoLags;
  twoLags.lags = {{1.0, 1.0, 10}, {2.0, 2.0, 10}};
  EmpiricalVariogram flatZero;
  flatZero.lags = {{1.0, 0.0, 10}, {2.0, 0.0, 10}, {3.0, 0.0, 10}};
  EXPECT_EQ(fitBestVariogram(twoLags).reason(),
            "Too few lags (2) to fit a variogram; at least 3 are needed.");
  EXPECT_EQ(fitBestVariogram(flatZero).reason(), "All semivariances are 0: the values do not vary.");
}

TEST(VariogramModel, GammaAndCovarianceFollowVgmConventions) {
  const VariogramModel sph{VariogramKind::Sph, 0.5, 2.0, 10.0};
  const VariogramModel exp{VariogramKind::Exp, 0.5, 2.0, 10.0};
  const VariogramModel gau{VariogramKind::Gau, 0.5, 2.0, 10.0};
  EXPECT_EQ(sph.gamma(0.0), 0.0);
  EXPECT_EQ(sph.covariance(0.0), 2.5);
  EXPECT_DOUBLE_EQ(sph.gamma(5.0), 0.5 + 2.0 * (0.75 - 0.0625));
  EXPECT_DOUBLE_EQ(sph.gamma(10.0), 2.5);
  EXPECT_DOUBLE_EQ(sph.gamma(50.0), 2.5);
  // Exp and Gau take the scale parameter, not the practical range.
  EXPECT_DOUBLE_EQ(exp.gamma(10.0), 0.5 + 2.0 * (1 - std::exp(-1.0)));
  EXPECT_DOUBLE_EQ(gau.gamma(20.0), 0.5 + 2.0 * (1 - std::exp(-4.0)));
  EXPECT_DOUBLE_EQ(gau.covariance(20.0), 2.0 * std::exp(-4.0));
  EXPECT_EQ(kindName(VariogramKind::Gau), "Gau");
}

}  // namespace
