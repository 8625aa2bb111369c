#include "engine/geostat/random_field.h"

#include <gtest/gtest.h>

#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/variogram_fit.h"

namespace {

using namespace tarvel::geostat;

TEST(RandomField, SameSeedSameFieldOnPassesSpacedAsAsked) {
    RandomFieldOptions o;
    o.points = 500;
    const RandomField a = simulateRandomField(o), b = simulateRandomField(o);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.x, b.x);
    o.seed = 2;
    EXPECT_NE(simulateRandomField(o).z, a.z);
    // 133 points a pass (200 m / 1.5 m): point 133 starts the second pass,
    // 6 m up, at the far end (serpentine).
    EXPECT_NEAR(a.y[133] - a.y[0], 6.0, 1.5);
    EXPECT_NEAR(a.x[133], a.x[132], 1.5);
}

TEST(RandomField, ItsFittedVariogramFindsThePlantedModel) {
    // A range well inside the field, averaged over a few seeds so that one
    // realisation's wandering mean does not decide.
    RandomFieldOptions o;
    o.points = 2500;
    o.passLength = 300;
    o.psill = 2.0;
    o.nugget = 0.5;
    o.range = 12.0;
    o.cosines = 800;
    double nugget = 0, psill = 0, range = 0;
    const int seeds = 4;
    for (int s = 1; s <= seeds; ++s) {
        o.seed = static_cast<std::uint64_t>(s);
        const RandomField f = simulateRandomField(o);
        EmpiricalVariogramOptions vo;
        vo.cutoff = 60;
        vo.bins = 20;
        const auto v = empiricalVariogram(f.x, f.y, f.z, vo);
        ASSERT_TRUE(v) << v.reason();
        const auto fit = fitVariogram(*v, VariogramKind::Gau);
        ASSERT_TRUE(fit) << fit.reason();
        nugget += fit->model.nugget / seeds;
        psill += fit->model.psill / seeds;
        range += fit->model.range / seeds;
    }
    EXPECT_NEAR(nugget, 0.5, 0.2);
    EXPECT_NEAR(psill, 2.0, 0.5);
    EXPECT_NEAR(range, 12.0, 3.0);
}

}  // namespace
