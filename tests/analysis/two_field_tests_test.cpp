/*
 * Checks the two-field comparisons (means, medians, variances, histograms, slopes) and some
 * one-field statistics against values that can be worked out by hand. Most tests put the fields'
 * statistics into results, the form's state or a descriptives struct, run an analysis function on
 * the form and read the text of the boxes it filled. The expected strings therefore pin the
 * display format as well as the arithmetic. Calls within one test share one form, so what an
 * earlier call left in its boxes and state is still there for the next.
 */
#include "forms/analysis/two_field_tests.h"

#include <gtest/gtest.h>
#include <specialfunctions.h>

#include "forms/analysis/descriptive_statistics.h"
#include "common/number_text.h"
#include "forms/form_kit/action_failure.h"

namespace tarvel::analysis {
namespace {

class TwoFieldTests : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    // f is built from dialogs, and members are initialised in the order they are declared, so
    // dialogs has to stay above it.
    stats_form::StatsForm f{dialogs};

    stats_form::BothFields results;

    // Both fields' mean, standard deviation and count as their boxes show them.
    void fields(const char* m1, const char* s1, const char* n1, const char* m2, const char* s2,
                const char* n2) {
        using stats_form::shownNumber;
        stats_form::FieldDescriptives &d1 = results[0].descriptives, &d2 = results[1].descriptives;
        d1.mean = shownNumber(m1);
        d1.stdDev = shownNumber(s1);
        d1.count = shownNumber(n1);
        d2.mean = shownNumber(m2);
        d2.stdDev = shownNumber(s2);
        d2.count = shownNumber(n2);
    }
};

// The squared standard errors are 4 / 100 = 0.04 and 9 / 120 = 0.075, so t = (10 - 12) /
// sqrt(0.115) = -5.8977: first mean minus second, sign kept. The degrees of freedom are 0.115^2 /
// (0.04^2 / 99 + 0.075^2 / 119) = 208.496, not rounded to a whole number.
TEST(Welch, WorkedExample) {
    const WelchResult r = welchTest(10, 2, 100, 12, 3, 120);
    EXPECT_NEAR(r.t, -5.8977, 1e-4);
    EXPECT_NEAR(r.df, 208.496, 1e-3);
    EXPECT_LT(r.p, 1e-4);
}

TEST_F(TwoFieldTests, MeansShowAbsoluteStatisticAndRoundedDf) {
    fields("10", "2", "100", "12", "3", "120");
    meansTest(f, results);
    EXPECT_EQ(f.txtMeansTest.text, "5.898");
    EXPECT_EQ(f.txtMeansdF.text, "208.5");
    EXPECT_EQ(f.txtMeanspValue.text, "0.");
    fields("10", "2", "100", "10", "3", "120");
    meansTest(f, results);
    EXPECT_EQ(f.txtMeansTest.text, "0.");
    EXPECT_EQ(f.txtMeanspValue.text, "1.");
}

TEST_F(TwoFieldTests, MediansUseTheSpreadsAboutTheMedian) {
    results[0].medians.median = stats_form::shownNumber(" 10");
    results[1].medians.median = stats_form::shownNumber(" 12");
    // The spreads hold the same deviations and counts as the means test, 2 with 100 and 3 with
    // 120, and the medians differ by the same 2, so the expected boxes match too.
    results[0].medianSpread = {2, 0, 100};
    results[1].medianSpread = {3, 0, 120};
    mediansTest(f, results);
    EXPECT_EQ(f.txtMediansTest.text, "5.898");
    EXPECT_EQ(f.txtMediansdF.text, "208.5");
    // Two zero spreads make the standard error zero; the test must fail with a message instead of
    // dividing by it.
    results[0].medianSpread.stdDev = results[1].medianSpread.stdDev = 0;
    EXPECT_THROW(mediansTest(f, results), form_kit::ActionFailure);
}

TEST_F(TwoFieldTests, VariancesWorkedExample) {
    // The ratio is the first variance over the second, 4 / 16 = 0.25, even when that is below 1.
    // The degrees of freedom are the counts less one.
    fields("5", "2", "11", "5", "4", "21");
    variancesTest(f, results);
    EXPECT_EQ(f.txtVarianceTest.text, "0.25");
    EXPECT_EQ(f.txtVariancedF1.text, "10.");
    EXPECT_EQ(f.txtVariancedF2.text, "20.");
    fields("5", "3", "50", "6", "3", "70");
    variancesTest(f, results);
    EXPECT_EQ(f.txtVarianceTest.text, "1.");
    EXPECT_EQ(f.txtVariancepValue.text, "1.");
    // One zero deviation is enough to refuse the test, although 0 / 9 could be computed.
    fields("5", "0", "50", "6", "3", "70");
    EXPECT_THROW(variancesTest(f, results), form_kit::ActionFailure);
}

TEST_F(TwoFieldTests, HistogramTestCountsOnlyBinsFilledInBothFields) {
    auto& h = f.state.histogramCounts;
    f.state.pointCount1 = 10;
    f.state.pointCount2 = 10;
    // Bins run from 1 to 30; index 0 is not set here.
    for (int b = 1; b <= 30; ++b) h[0][b] = h[1][b] = 0;
    h[0][1] = 5;
    h[1][1] = 5;
    h[0][2] = 5;
    h[1][3] = 5;  // bins 2 and 3 have one empty side
    histogramTest(f);
    EXPECT_EQ(f.txtChiSqr.text, "0.");
    // The degrees of freedom stay at 30 - 1 although only bin 1 entered the sum.
    EXPECT_EQ(f.txtdFChi.text, "29");
    EXPECT_EQ(f.txtPChi.text, "1.");  // the upper tail: identical bins give p 1

    // The second field's ten points now lie 2, 3 and 5 in bins 1 to 3. Bin 3 is still empty in the
    // first field and adds nothing, so X = 1.2857 + 0.5 = 1.7857.
    h[1][1] = 2;
    h[1][2] = 3;
    const stats_form::ShownNumber shown = histogramTest(f);
    // bin 1: (0.5-0.2)^2 / (0.02+0.05) ; bin 2: (0.5-0.3)^2 / (0.03+0.05)
    const double X = 0.09 / 0.07 + 0.04 / 0.08;
    EXPECT_EQ(f.txtChiSqr.text, patternText(X, "##0.####"));
    EXPECT_EQ(shown.text, f.txtChiSqr.text);  // the corrected test takes the shown statistic
    EXPECT_EQ(shown.value, leadingNumber(f.txtChiSqr.text));
    // A small statistic on 29 degrees of freedom is far from significant:
    // its upper tail is near 1, not the two-sided 2 min(Q, 1 - Q) near 0.
    EXPECT_EQ(f.txtPChi.text, patternText(alglib::chisquarecdistribution(29, X), "###0.####"));
    EXPECT_GT(leadingNumber(f.txtPChi.text), 0.99);
}

TEST_F(TwoFieldTests, SlopeStatisticsAndPValues) {
    auto& s = f.state;
    s.slopeT1 = -3.5f;
    s.slopeT2 = 99.0f;
    s.slopeDf1 = 248;
    s.slopeDf2 = 298;
    s.slopeVariance1 = 0.04f;
    s.slopeVariance2 = 0.05f;
    // The slopes are subtracted second minus first: (-1.8 + 3.0) / sqrt(0.04 + 0.05) = 4. This
    // call sets slopeT12, so it comes before writeSlopeStatistics, which shows the 4 and the
    // summed degrees of freedom, 248 + 298 = 546.
    slopeBetweenFields(f, -3.0, -1.8);
    EXPECT_FLOAT_EQ(s.slopeT12, static_cast<float>(1.2 / 0.3));
    writeSlopeStatistics(f);
    EXPECT_EQ(f.txtTs1.text, "-3.5");
    EXPECT_EQ(f.txtdF1.text, " 248");
    EXPECT_EQ(f.txtTs2.text, "99.");
    EXPECT_EQ(f.txtdF2.text, " 298");
    EXPECT_EQ(f.txtdF1_2.text, " 546");
    EXPECT_EQ(f.txtTs1_2.text, "4.");
    slopePValues(f);
    EXPECT_EQ(f.txtpValue2.text, "0.");
    EXPECT_EQ(f.txtPvalue1.text, "0.0006");
    s.slopeVariance1 = s.slopeVariance2 = 0;
    slopeBetweenFields(f, -3.0, -1.8);
    EXPECT_EQ(s.slopeT12, 0.0f);
    // The summed variance is now below zero, and its square root would be NaN, which would fail
    // the comparison with 0.
    s.slopeVariance1 = -1e-9f;  // negative through rounding
    slopeBetweenFields(f, -3.0, -1.8);
    EXPECT_EQ(s.slopeT12, 0.0f);
}

TEST(Descriptive, RoundsHalvesUpward) {
    EXPECT_DOUBLE_EQ(roundToThousandths(12.3456), 12.346);
    EXPECT_DOUBLE_EQ(roundToThousandths(-2.0004), -2);
    // -1.0005 is -1000.5 thousandths and goes up to -1000; rounding halves away from zero would
    // give -1.001.
    EXPECT_DOUBLE_EQ(roundToThousandths(-1.0005), -1.0);
}

TEST(Descriptive, NormalityOfTheWorkedExample) {
    form_kit::ScriptedDialogs d;
    stats_form::StatsForm f(d);
    f.state.fieldCount = 4;
    f.state.fieldSkewness = 0.21f;
    f.state.fieldKurtosis = -1.9179f;
    // The statistic is n / 6 * (skewness^2 + kurtosis^2 / 4) = 4 / 6 * (0.0441 + 0.9196) = 0.642.
    // A chi-squared tail on two degrees of freedom would give about 0.73, so the p of 1 does not
    // come from that approximation. Index 0 leaves the second field's box empty.
    writeNormalityTest(f, 0, {2, 4, 5, 8});
    EXPECT_EQ(f.txtNormSkewness.text, "0.21");
    EXPECT_EQ(f.txtNormKurtosis.text, "-1.92");
    EXPECT_EQ(f.txtNormTest.text, "0.642");
    EXPECT_EQ(f.txtNormpValue.text, "1.");
    EXPECT_TRUE(f.txtNormTest2.text.empty());
}

TEST(Descriptive, GaussianExceedanceBoxes) {
    form_kit::ScriptedDialogs d;
    stats_form::StatsForm f(d);
    using stats_form::shownNumber;
    stats_form::FieldDescriptives shownValues;
    shownValues.mean = shownNumber("10");
    shownValues.stdDev = shownNumber("2");
    shownValues.max = shownNumber("17.5");
    shownValues.min = shownNumber("3.25");
    // With mean 10 and deviation 2 the 95 and 05 boxes are 10 - 1.645 * 2 = 6.71 and 10 + 1.645 *
    // 2 = 13.29.
    stats_form::GaussianExceedances shown = CalculateStatistics(f, 1, shownValues);
    EXPECT_EQ(f.txtProb[1].text, "14.654");
    EXPECT_EQ(f.txt95[1].text, "6.71");
    EXPECT_EQ(f.txt05[1].text, "13.29");
    EXPECT_EQ(shown.value95.text, "6.71");
    EXPECT_EQ(shown.value05.value, 13.29);
    EXPECT_TRUE(f.cmdReCalc[1].visible);
    EXPECT_FLOAT_EQ(f.state.fieldMax, 17.5f);

    f.txtGProb[1].text = "1e-30";  // 1 - q rounds to 1
    try {
        CalculateStatistics(f, 1, shownValues);
        ADD_FAILURE() << "no failure";
    } catch (const form_kit::ActionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Field 2: the probability 1e-30 is too close to 0 or 1"),
                  std::string::npos)
            << e.what();
    }

    // A probability of 0 gives the field's maximum, 1 gives its minimum, and an empty box counts
    // as 0.
    f.txtGProb[1].text = "0";
    f.txt95[1].text = "12.5 unchanged";
    shown = CalculateStatistics(f, 1, shownValues);
    EXPECT_EQ(f.txtProb[1].text, "17.5");
    EXPECT_EQ(f.txt95[1].text, "12.5 unchanged");  // q outside (0, 1) skips the other two
    EXPECT_EQ(shown.value95.value, 12.5);          // and what the box shows is handed on
    EXPECT_EQ(shown.value05.text, "13.29");
    f.txtGProb[1].text = "1";
    CalculateStatistics(f, 1, shownValues);
    EXPECT_EQ(f.txtProb[1].text, "3.25");
    f.txtGProb[1].text = "";
    CalculateStatistics(f, 1, shownValues);
    EXPECT_EQ(f.txtProb[1].text, "17.5");

    f.chkProb[0].value = 0;
    shownValues.mean = shownNumber("1");
    CalculateStatistics(f, 0, shownValues);
    EXPECT_TRUE(f.txtProb[0].text.empty());
    EXPECT_TRUE(f.cmdReCalc[0].visible);
}

}  // namespace
}  // namespace tarvel::analysis
