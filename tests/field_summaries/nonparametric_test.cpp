/*
 * Checks the order statistics NonParametric writes into the form's boxes and returns as numbers. A
 * test fills the records with field(), sets thresholds, limits or the scale on the form, and reads
 * the boxes, where index 2 belongs to Field 1 and 3 to Field 2.
 */
#include "forms/field_summaries/nonparametric.h"

#include <gtest/gtest.h>

#include "field_records.h"
#include "open_band.h"
#include "shapefile_fixture.h"

namespace tarvel::field_summaries {
namespace {

class Summary : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;

    map::Shapefile field(const std::vector<double>& yield, const std::vector<double>& speed = {}) {
        f.state.sourceColumn = 0;
        f.state.rangeColumn = 1;
        test::keepStartBand(f.state);
        return test::fieldRecords(files.write(
            "f", test::tableOf({{"YIELD", yield},
                                {"SPEED", speed.empty() ? std::vector<double>(yield.size(), 5.0) : speed}})));
    }
};

// Quartiles 4 (between 3 and 5) and 8 (between 7 and 9) give the range 8 - 4 = 4 and the ratio 8 /
// 4 = 2. The 05 box holds the high end, the 95 box the low end.
TEST_F(Summary, FourValues) {
    const stats_form::FieldMedians shown = NonParametric(f, field({3, 9, 5, 7}), stats_form::kMediansField1);
    EXPECT_EQ(f.txtAvg[2].text, " 6");
    // What is handed on is what the boxes show, as numbers.
    EXPECT_EQ(shown.median.text, f.txtAvg[2].text);
    EXPECT_EQ(shown.median.value, 6);
    EXPECT_EQ(shown.iqRange.value, 4);
    EXPECT_EQ(shown.value05.value, 9);
    EXPECT_EQ(shown.value95.value, 3);
    EXPECT_EQ(f.txtStDev[2].text, " 4");
    EXPECT_EQ(f.txtStDev[4].text, " 2");
    EXPECT_EQ(f.txt05[2].text, " 9");
    EXPECT_EQ(f.txt95[2].text, " 3");
    EXPECT_TRUE(f.cmdReCalc[2].visible);
    EXPECT_FALSE(f.cmdReCalc[3].visible);
}

TEST_F(Summary, OneValueAndSignedTexts) {
    NonParametric(f, field({12.5}), stats_form::kMediansField2);
    EXPECT_EQ(f.txtAvg[3].text, " 12.5");
    EXPECT_EQ(f.txtStDev[3].text, " 0");
    EXPECT_EQ(f.txtStDev[5].text, " 1");
    f.txtScaleY.text = "-1";
    const auto path = field({3});
    // Thresholds apply to the scaled yield, here 3 * -1 = -3, so the lower one must lie below
    // that.
    f.state.lowerThreshold = -10;
    NonParametric(f, path, stats_form::kMediansField1);
    EXPECT_EQ(f.txtAvg[2].text, "-3");
}

// Speeds 2 and 4 sit exactly on the limits and the scaled 60 on the threshold. Were 60 dropped,
// the median would be 40; were the threshold compared before scaling, 80 would stay and give 60.
TEST_F(Summary, BoundsAreInclusiveAndTheScaleApplies) {
    const auto path = field({10, 20, 30, 40}, {1, 2, 3, 4});
    f.chkLimits.value = 1;
    f.state.lowerLimit = 2;
    f.state.upperLimit = 4;
    f.state.upperThreshold = 60;
    f.txtScaleY.text = "2";
    NonParametric(f, path, stats_form::kMediansField1);  // kept 40, 60 (80 is above the threshold)
    EXPECT_EQ(f.txtAvg[2].text, " 50");
}

TEST_F(Summary, EmptySampleAndZeroLowerQuartileShowNoNan) {
    const auto path = field({0, 0, 0, 8});
    NonParametric(f, path, stats_form::kMediansField1);
    EXPECT_EQ(f.txtStDev[4].text, kUndefinedRatio);
    // No yield reaches 100, so the sample is empty.
    f.state.lowerThreshold = 100;
    NonParametric(f, path, stats_form::kMediansField1);
    EXPECT_EQ(f.txtAvg[2].text, " 0");
    EXPECT_EQ(f.txtStDev[4].text, kUndefinedRatio);
}

}  // namespace
}  // namespace tarvel::field_summaries
