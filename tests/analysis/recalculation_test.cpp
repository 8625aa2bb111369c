/*
 * Runs the analysis on two generated fields, then presses the recalculation and threshold reset
 * buttons and compares the texts in the boxes. Frames 0 and 1 are the Gaussian ones, 2 and 3 the
 * empirical ones, with the even index for field 1. The yields are consecutive whole numbers, so an
 * expected order statistic can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "forms/analysis/analysis_events.h"
#include "forms/analysis/normal_distribution.h"
#include "common/number_text.h"
#include "run_fixture.h"

namespace tarvel::analysis {
namespace {

class Recalculation : public RunFixture {
protected:
    // Field 1 holds 1..n1, Field 2 holds 1001..1000+n2 (yields), elevations 0..
    void fields(int n1, int n2) {
        std::vector<double> y1, e1, y2, e2;
        for (int i = 1; i <= n1; ++i) y1.push_back(i), e1.push_back(i % 7);
        for (int i = 1; i <= n2; ++i) y2.push_back(1000 + i), e2.push_back(i % 5);
        chooseField(0, y1, e1);
        chooseField(1, y2, e2);
        pickYield(0);
    }
};

TEST_F(Recalculation, OutsideZeroToOneShowsTheFramesExtremes) {
    fields(40, 41);
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    // Probabilities of 0 or below give the maximum and 1 gives the minimum; a text that is no
    // number ends up at the maximum, like 0.
    for (int i = 0; i < 4; ++i) {
        f.txtGProb[i].text = i % 2 ? "-1" : "0";
        cmdReCalc_Click(f, i);
        EXPECT_EQ(f.txtProb[i].text, plainText(static_cast<float>(leadingNumber(f.txtMax[i].text))));
        f.txtGProb[i].text = "1";
        cmdReCalc_Click(f, i);
        EXPECT_EQ(f.txtProb[i].text, plainText(static_cast<float>(leadingNumber(f.txtMin[i].text))));
        f.txtGProb[i].text = "abc";
        cmdReCalc_Click(f, i);
        EXPECT_EQ(f.txtProb[i].text, f.txtMax[i].text);
    }
}

TEST_F(Recalculation, EmpiricalFrameReadsTheOrderStatistic) {
    fields(40, 41);
    cmdExecute_Click(f);
    f.chkProb[2].value = 0;
    // 0.05 * 40 = 2 is whole, so positions 2 and 3 are averaged; below, 0.05 * 41 = 2.05 goes up
    // to position 3.
    f.txtGProb[2].text = "0.05";
    cmdReCalc_Click(f, 2);
    EXPECT_EQ(f.txtProb[2].text, " 38.5");  // (39 + 38) / 2 of the descending 40..1
    EXPECT_TRUE(f.chkProb[2].checked());
    f.txtGProb[3].text = "0.05";
    cmdReCalc_Click(f, 3);
    EXPECT_EQ(f.txtProb[3].text, " 1039");  // position 3 of 41
}

TEST_F(Recalculation, GaussianFrameUsesTheShownMeanAndSpread) {
    fields(40, 41);
    cmdExecute_Click(f);
    f.txtAvg[0].text = "10";
    f.txtStDev[0].text = "2";
    f.txtGProb[0].text = "0.01";
    cmdReCalc_Click(f, 0);
    EXPECT_EQ(f.txtProb[0].text, "14.654");
    // A spread of 0 is refused with a message, and the earlier result stays in the box.
    f.txtStDev[0].text = "0";
    cmdReCalc_Click(f, 0);
    EXPECT_FALSE(lastMessage().empty());
    EXPECT_EQ(f.txtProb[0].text, "14.654");
}

TEST_F(Recalculation, ThresholdResetTakesTheUnionOfBothFieldsBands) {
    fields(200, 200);
    cmdExecute_Click(f);
    f.txtGProb[4].text = "0.005";
    cmdResetThresholds_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    // Field 1: 1..200, upper at 0.005 = (200 + 199) / 2, lower at 0.995 = (2 + 1) / 2;
    // Field 2: 1001..1200 -> upper 1199.5 wins, lower 1.5 stays.
    EXPECT_EQ(f.txtUThresh.text, " 1199.5");
    EXPECT_EQ(f.txtLthresh.text, " 1.5");
    EXPECT_EQ(f.txtNum[0].text, "199");  // 2 .. 200
    EXPECT_EQ(f.txtNum[1].text, "199");  // 1001 .. 1199
    // A repeated press gives the same thresholds.
    cmdResetThresholds_Click(f);
    // Were the second press to start from the 199 values left in field 1, 0.995 * 199 = 198.005
    // would pick position 199, and the lower threshold would move to 2.
    EXPECT_EQ(f.txtUThresh.text, " 1199.5");
    EXPECT_EQ(f.txtLthresh.text, " 1.5");

    // At 0 the band reaches to the extremes: the maximum of field 2 and the minimum of field 1.
    f.txtGProb[4].text = "0";
    cmdResetThresholds_Click(f);
    EXPECT_EQ(f.txtUThresh.text, " 1200");
    EXPECT_EQ(f.txtLthresh.text, " 1");
}

}  // namespace
}  // namespace tarvel::analysis
