/*
 * Calls the regression directly on one field's records and checks the fitted line, the sample
 * statistics left in the form's state and the messages of fits that cannot be made. The fixture
 * writes the field and sets the column numbers in the state itself, so no run of the whole form is
 * needed. Robust fits come after a least squares pass on the same records, whose extremes are
 * copied into fitYMin and fitYMax in between. The helpers of the robust search are also tested
 * alone.
 */
#include "forms/analysis/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "forms/analysis/robust_search.h"
#include "forms/form_kit/action_failure.h"
#include "field_records.h"
#include "open_band.h"
#include "run_fixture.h"

namespace tarvel::analysis {
namespace {

class RegressionTest : public RunFixture {
protected:
    // Regression writes the intercept, the slope and the residual variance here, so a second call
    // in the same test overwrites them; copy a value first if it is to be compared.
    double aa = 0, m = 0, sres = 0;
    map::Shapefile path;  // the field's records, as the run opens them

    void field(const std::vector<double>& y, const std::vector<double>& x,
               const std::vector<double>& speed = {}) {
        path = test::fieldRecords(chooseField(0, y, x, speed));
        f.state.sourceColumn = 0;
        f.state.regressorColumn = 1;
        f.state.rangeColumn = 2;
        test::keepStartBand(f.state);
        // With this box unticked the yield would be its own regressor and x would be ignored.
        f.chkPlotGraphs.value = 1;
    }
};

TEST_F(RegressionTest, LeastSquaresWorkedExample) {
    field({2, 4, 5, 8}, {1, 2, 3, 4});
    std::vector<double> sample;
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1, &sample);
    const auto& s = f.state;
    EXPECT_FLOAT_EQ(s.fieldCount, 4);
    EXPECT_FLOAT_EQ(s.fieldMean, 4.75f);
    EXPECT_FLOAT_EQ(s.fieldStdDev, 2.5f);
    EXPECT_NEAR(m, 1.9, 1e-12);
    EXPECT_NEAR(aa, 0, 1e-12);
    // The residuals 0.1, 0.2, -0.7 and 0.4 have squares summing to 0.7; over n - 2 = 2 that is
    // sres = 0.35, and over the regressor's sum of squares 5 it is 0.07.
    EXPECT_NEAR(s.slopeVariance, 0.07, 1e-7);
    EXPECT_NEAR(sres, 0.35, 1e-12);
    // The third powers of the deviations sum to 13.125; 13.125 / 4 / 2.5³ = 0.21. So the moment is
    // divided by n, though the standard deviation in it uses n - 1. The kurtosis has 3 subtracted.
    EXPECT_NEAR(s.fieldSkewness, 0.21, 1e-6);
    EXPECT_NEAR(s.fieldKurtosis, -1.9179, 1e-5);
    EXPECT_EQ(sample, (std::vector<double>{2, 4, 5, 8}));
    EXPECT_FLOAT_EQ(s.regressorMin, 1);
    EXPECT_FLOAT_EQ(s.regressorMax, 4);
}

TEST_F(RegressionTest, WithoutRegressionTheYieldIsItsOwnRegressor) {
    field({2, 4, 5, 8}, {1, 2, 3, 4});
    f.chkPlotGraphs.value = 0;
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(aa, 0);
    EXPECT_EQ(f.state.slopeVariance, 0);
    // The state's regressor column, set to 1 by field(), is overwritten with the yield column.
    EXPECT_EQ(f.state.regressorColumn, 0);
    EXPECT_FLOAT_EQ(f.state.regressorMax, 8);
}

TEST_F(RegressionTest, BoundsAreInclusiveAndOutsidersOnlyMoveTheExtremes) {
    // Yield 1 is below the threshold 2, yield 50 above 10; SPEED 9 is outside
    // the limits [1, 6] and moves nothing.
    field({2, 4, 5, 8, 1, 50, 70}, {1, 2, 3, 4, -3, 20, 99}, {1, 6, 5, 5, 5, 5, 9});
    f.state.lowerThreshold = 2;
    f.state.upperThreshold = 10;
    f.state.lowerLimit = 1;
    f.state.upperLimit = 6;
    f.chkLimits.value = 1;
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    const auto& s = f.state;
    // The first two records sit on the bounds: yield 2 equals the lower threshold, speeds 1 and 6
    // equal the limits. An exclusive comparison would bring the count below 4.
    EXPECT_FLOAT_EQ(s.fieldCount, 4);
    EXPECT_FLOAT_EQ(s.fieldMean, 4.75f);
    EXPECT_NEAR(m, 1.9, 1e-12);
    EXPECT_FLOAT_EQ(s.fieldMin, 1);
    EXPECT_FLOAT_EQ(s.fieldMax, 50);
    EXPECT_FLOAT_EQ(s.regressorMin, -3);
    EXPECT_FLOAT_EQ(s.regressorMax, 20);
}

TEST_F(RegressionTest, TheScaleFactorsOfTheFieldApply) {
    field({2, 4, 5, 8}, {1, 2, 3, 4});
    f.txtScaleY.text = "10";
    f.txtScaleX.text = "0.5";
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    EXPECT_FLOAT_EQ(f.state.fieldMean, 47.5f);
    // The unscaled slope 1.9 becomes 1.9 * 10 / 0.5 = 38.
    EXPECT_NEAR(m, 38, 1e-9);
}

// The expected text is a part of the message, searched for anywhere in it.
struct FailureCase {
    const char* name;
    std::vector<double> y, x;
    const char* expected;
};

TEST_F(RegressionTest, UndefinedFitsEndWithAMessageNamingTheField) {
    // Yields of 100000 fall above the upper threshold and are not counted. The constant cases keep
    // four points, so they pass the count check and fail on the missing spread.
    const FailureCase cases[] = {
        {"two points",
         {2, 4, 100000},
         {1, 2, 3},
         "Field 1: only 2 points lie within the thresholds and the constraint range; at least 3 are needed."},
        {"no point",
         {100000, 100000, 100000},
         {1, 2, 3},
         "Field 1: only 0 points lie within the thresholds and the constraint range; at least 3 are needed."},
        {"constant yield", {3, 3, 3, 3}, {1, 2, 3, 4}, "every retained yield value is 3"},
        {"constant regressor", {1, 2, 3, 4}, {7, 7, 7, 7}, "every retained regressor value is 7"},
    };
    for (const auto& c : cases) {
        field(c.y, c.x);
        try {
            Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const form_kit::ActionFailure& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST_F(RegressionTest, ValuesBeyondASingleEndWithAMessage) {
    // Above the thresholds, so not retained, but the extremes would take it.
    field({2, 4, 5, 8, 50000}, {1, 2, 3, 4, 5});
    f.txtScaleY.text = "1e34";
    // The scaled yields 2E+34 to 8E+34 stay below this threshold, while 50000 * 1E+34 = 5E+38 is
    // above it and too large for a single. Shapes are numbered from 0 in the message.
    f.state.upperThreshold = 1e35f;
    try {
        Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
        FAIL() << "no failure";
    } catch (const form_kit::ActionFailure& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Field 1: the yield of shape 4 (5E+38) lies beyond the range the statistics can hold "
                  "(about 3.4E+38).");
    }
}

// With 20 steps a candidate turns 9 degrees from the one before, so step 10 is a quarter-turn from
// the start.
TEST(RobustSearch, CandidatesTurnHalfATurnFromAQuarterBelow) {
    const double m = -3;
    EXPECT_NEAR(candidateSlope(m, 20, 0), 1.0 / 3, 1e-12);  // perpendicular
    EXPECT_NEAR(candidateSlope(m, 20, 10), m, 1e-12);       // the line itself
    EXPECT_NEAR(candidateSlope(m, 20, 20), 1.0 / 3, 1e-9);  // a half-turn later
}

// Unreadable, negative and small entries are raised to 10, whereas a huge one is refused with a
// failure.
TEST(RobustSearch, IterationCountIsAtLeastTen) {
    for (const char* t : {"5", "0", "abc", "", "-3"}) EXPECT_EQ(iterationCount(t), 10) << t;
    EXPECT_EQ(iterationCount("20"), 20);
    EXPECT_EQ(iterationCount("12.5"), 12);  // halves to even
    EXPECT_THROW(iterationCount("1e9"), form_kit::ActionFailure);
}

TEST_F(RegressionTest, RobustFitIgnoresPlantedOutliers) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0, 10);
    std::normal_distribution<double> noise(0, 0.5);
    std::vector<double> x(2000), y(2000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = u(gen);
        y[i] = 50 + 3 * x[i] + noise(gen);
        // Three records in every twenty are shifted, 300 of 2000. The mean shift of 0.15 * 10x
        // tilts the least squares slope from 3 towards 4.5.
        if (i % 20 < 3) y[i] += 10 * x[i] + 2 * u(gen);  // 15 % gross outliers, growing with x
    }
    field(y, x);
    f.txtIter.text = "20";
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    const double lsSlope = m;
    // These extremes come from the least squares pass, so that pass has to run before the robust
    // one.
    f.state.fitYMin = f.state.fieldMin;
    f.state.fitYMax = f.state.fieldMax;
    Regression(f, path, aa, m, sres, analysis::FitType::Robust, stats_form::kMediansField1);
    EXPECT_NEAR(m, 3, 0.09);  // within 3 %
    EXPECT_NEAR(aa, 50, 0.6);
    EXPECT_GT(std::fabs(lsSlope - 3), 0.15);    // the outliers move least squares visibly
    EXPECT_NEAR(f.state.fieldCount, 1700, 40);  // the inliers
}

TEST_F(RegressionTest, RobustFitWithFewShapesEndsWithAMessage) {
    field({1, 2, 3}, {1, 2, 4});
    // Three points are enough for least squares; the robust fit refuses them.
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    EXPECT_THROW(Regression(f, path, aa, m, sres, analysis::FitType::Robust, stats_form::kMediansField1),
                 form_kit::ActionFailure);
}

TEST_F(RegressionTest, RobustSearchUsesEveryShapeButFitsOnlyRetainedInliers) {
    // Thirty points on y = 2x + 1 (with a little scatter), plus far points
    // outside the thresholds: they take part in the search (all weights are
    // set) but not in the count.
    std::vector<double> x, y;
    for (int i = 0; i < 30; ++i) {
        x.push_back(i);
        y.push_back(2 * i + 1 + ((i % 3) - 1) * 0.1);
    }
    x.push_back(5);
    y.push_back(500);
    field(y, x);
    f.state.upperThreshold = 100;
    Regression(f, path, aa, m, sres, analysis::FitType::LeastSquares, stats_form::kMeansField1);
    f.state.fitYMin = f.state.fieldMin;
    f.state.fitYMax = f.state.fieldMax;
    Regression(f, path, aa, m, sres, analysis::FitType::Robust, stats_form::kMediansField1);
    // There are 31 shapes and one weight more; the weight at index 30 belongs to the far point (5,
    // 500), where the line gives 11.
    EXPECT_EQ(f.state.inlierWeights.size(), 32u);
    EXPECT_EQ(f.state.inlierWeights[30], 0);
    EXPECT_NEAR(m, 2, 0.01);
    EXPECT_FLOAT_EQ(f.state.fieldCount, 30);
}

}  // namespace
}  // namespace tarvel::analysis
