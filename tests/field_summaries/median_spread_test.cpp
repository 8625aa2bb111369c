/*
 * Checks Median on short yield lists whose mean and spread can be worked out by hand. Each test
 * writes its records to a shapefile through field(), then sets a threshold or limit if it needs
 * one, and passes the median in as a shown number. Results come back in two places: the returned
 * MedianSpread, and f.state with the extremes, count and weights.
 */
#include "forms/field_summaries/median_spread.h"

#include <gtest/gtest.h>

#include <cmath>

#include "forms/form_kit/action_failure.h"
#include "field_records.h"
#include "open_band.h"
#include "shapefile_fixture.h"

namespace tarvel::field_summaries {
namespace {

class MedianSpread : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;
    // Call this before setting a threshold, since keepStartBand works on the same state. Without
    // speeds each record gets 5.0, so a speed limit treats them all alike.
    map::Shapefile field(const std::vector<double>& yield, const std::vector<double>& speed = {}) {
        std::vector<std::pair<std::string, std::vector<double>>> cols{{"YIELD", yield}};
        cols.push_back({"SPEED", speed.empty() ? std::vector<double>(yield.size(), 5.0) : speed});
        f.state.sourceColumn = 0;
        f.state.rangeColumn = 1;
        test::keepStartBand(f.state);
        return test::fieldRecords(files.write("f", test::tableOf(cols)));
    }
};

// Without the 100, 1 to 8 sum to 36 and average 4.5; their squared deviations sum to 42, and 42 /
// 7 = 6, so the divisor is count - 1.
TEST_F(MedianSpread, DropsTheOutlierOfTheWorkedExample) {
    const auto path = field({1, 2, 3, 4, 5, 6, 7, 8, 100});
    const stats_form::ShownNumber median = stats_form::shownNumber(" 5");
    const stats_form::MedianSpread spread = Median(f, path, stats_form::kMediansField1, median);
    EXPECT_FLOAT_EQ(spread.count, 8);
    EXPECT_FLOAT_EQ(spread.mean, 4.5f);
    EXPECT_FLOAT_EQ(spread.stdDev, static_cast<float>(std::sqrt(6.0)));
    EXPECT_EQ(f.state.inlierWeights[8], 0);
    EXPECT_FLOAT_EQ(f.state.fieldMax, 100);  // extremes over every range-passing value
    EXPECT_FLOAT_EQ(f.state.fieldCount, spread.count);
}

TEST_F(MedianSpread, PointsOutsideTheThresholdsMarkButDoNotCount) {
    const auto path = field({1, 2, 3, 4, 5, 6, 7, 8, 100});
    f.state.upperThreshold = 6;
    const stats_form::ShownNumber median = stats_form::shownNumber(" 5");
    const stats_form::MedianSpread spread = Median(f, path, stats_form::kMediansField2, median);
    EXPECT_FLOAT_EQ(spread.count, 6);  // 1..6
    EXPECT_FLOAT_EQ(spread.mean, 3.5f);
    EXPECT_FLOAT_EQ(f.state.fieldMax, 100);
    EXPECT_FLOAT_EQ(f.state.fieldMin, 1);
}

// The 100 has speed 9, over the limit of 7, so it never reaches the maximum, which stays 8.
TEST_F(MedianSpread, ConstraintTestComesBeforeTheExtremes) {
    const auto path = field({1, 2, 3, 4, 5, 6, 7, 8, 100}, {5, 5, 5, 5, 5, 5, 5, 5, 9});
    f.chkLimits.value = 1;
    f.state.upperLimit = 7;
    const stats_form::ShownNumber median = stats_form::shownNumber(" 5");
    const stats_form::MedianSpread spread = Median(f, path, stats_form::kMediansField1, median);
    EXPECT_FLOAT_EQ(f.state.fieldMax, 8);
    EXPECT_FLOAT_EQ(spread.count, 8);
}

// Four of five values equal the median, so their typical distance from it is 0.
TEST_F(MedianSpread, ZeroScaleEndsWithAMessage) {
    const auto path = field({5, 5, 5, 5, 9});
    const stats_form::ShownNumber median = stats_form::shownNumber(" 5");
    EXPECT_THROW(Median(f, path, stats_form::kMediansField1, median), form_kit::ActionFailure);
}

TEST_F(MedianSpread, ThreeShapesEndWithAMessage) {
    const auto path = field({1, 2, 3});
    const stats_form::ShownNumber median = stats_form::shownNumber(" 2");
    try {
        Median(f, path, stats_form::kMediansField1, median);
        FAIL() << "no failure";
    } catch (const form_kit::ActionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Field 1"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvel::field_summaries
