// The summary's sentences: the wording of p-values and changes, and the
// verdicts of real runs on fields whose difference is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/compare_options.h"
#include "app/compare_run.h"
#include "forms/report/report_build.h"
#include "forms/report/report_verdicts.h"

namespace tarvel::report {
namespace {

// The wording and the verdict both come from the box's text, so they are checked side by side. A p
// below 0.001 loses its digits, while a larger one keeps them as shown, without the blanks. Text
// that holds no number counts as not significant.
TEST(ReportWords, PValuesAndChangesAreWordedAtTheirThresholds) {
    const struct {
        std::string box, words;
        bool significant;
    } cases[] = {
        {"0.", "p < 0.001", true},          // the boxes' zero
        {"0.0009", "p < 0.001", true},      //
        {"0.0195", "p = 0.0195", true},     //
        {" 0.0499", "p = 0.0499", true},    // blanks of a sign-padded box
        {"0.05", "p = 0.05", false},        // the threshold itself is not below it
        {"0.5017", "p = 0.5017", false},    //
        {"1", "p = 1", false},              //
        {"", "p not available", false},     // a box left empty
        {"n/a", "p not available", false},  // a test that could not be made
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pWords(c.box), c.words) << c.box;
        EXPECT_EQ(significant(c.box), c.significant) << c.box;
    }
    // The change is relative to the first value and rounded to one decimal: (167.762 - 178.774) /
    // 178.774 is -6.16 %, written -6.2.
    EXPECT_EQ(changePercent("100", "103.1"), "3.1");
    EXPECT_EQ(changePercent("178.774", "167.762"), "-6.2");
    // A first value of zero or an empty box has no relative change, so the text is empty instead
    // of a division's result.
    EXPECT_EQ(changePercent("0", "5"), "");
    EXPECT_EQ(changePercent("", "5"), "");
}

// The sample field compared with itself, with its yields scaled as the
// second field, through the run tarvel-compare makes.
PairTexts runOnSample(const std::vector<std::string>& extra) {
    // Both arguments name the same file, so a difference between the fields can come only from the
    // extra options.
    const std::string field = std::string(TARVEL_SAMPLES_DIR) + "/field_a.shp";
    std::vector<std::string> args = {field, field, "--yield", "YLD_VOL_DR"};
    args.insert(args.end(), extra.begin(), extra.end());
    const app::ParsedCommandLine cl = app::parseCommandLine(args);
    // A failed expectation here does not stop the function; the parser's error is printed and the
    // run still goes on with the options it returned.
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    const app::CompareOutcome out = app::runCompare(cl.options, f, dialogs);
    EXPECT_FALSE(out.endedWithMessage) << out.reason;
    // These labels and this unit are the ones the expected phrases below are written with: 2022 is
    // the first field, 2023 the second.
    return pairTexts(f, "2022", "2023", "bu/ac");
}

// Scaling the second field by 1.05 raises its mean by exactly 5 %, worded 5.0 with its decimal
// kept. The spatial case repeats that shift: the Welch verdict stays significant while the
// corrected one does not, so a sentence can carry two opposite verdicts. Its last phrase stops at
// "(p = ", which leaves the value open but rules out the "p < 0.001" wording.
TEST(ReportVerdicts, KnownDifferencesAreWordedAsTheTestsFindThem) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> phrases;  // each in the means' sentence
    } cases[] = {
        {"equal fields",
         {},
         {"Mean yield: 2023 and 2022 are equal", "the difference is not significant (Welch t, p = 1)"}},
        {"shifted by 5 %",
         {"--scale-y2", "1.05"},
         {"Mean yield: 2023 is 5.0 % higher than 2022",
          "the difference is significant (Welch t, p < 0.001)"}},
        {"shifted by 5 %, strongly autocorrelated",
         {"--scale-y2", "1.05", "--spatial"},
         {"2023 is 5.0 % higher than 2022", "the difference is significant (Welch t, p < 0.001)",
          "allowing for spatial autocorrelation the difference is not significant (p = "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PairTexts t = runOnSample(c.options);
        const std::string sentence = meansSentence(t);
        for (const std::string& phrase : c.phrases)
            EXPECT_NE(sentence.find(phrase), std::string::npos) << sentence << "\n  lacks: " << phrase;
        // Checked in both directions: effective sample sizes must appear when the texts are marked
        // spatial and must be absent otherwise.
        EXPECT_EQ(sentence.find("effective sample sizes") != std::string::npos, t.spatial) << sentence;
    }
}

// The histograms' p-values are upper tails: equal fields are alike (p = 1),
// not "significantly different" as a two-sided p near 0 would word them.
TEST(ReportVerdicts, HistogramsOfKnownFieldsAreWordedAsTheUpperTailFindsThem) {
    // Equal fields have equal counts in each bin, so chi-square is 0 and its upper tail is the
    // whole distribution, p = 1. The shifted case stops before the statistic, so it fixes the
    // verdict and not the number.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> phrases;  // each in the histograms' sentence
    } cases[] = {
        {"equal fields", {}, {"do not differ significantly (chi-square 0, 29 degrees of freedom, p = 1)"}},
        {"equal fields, corrected",
         {"--spatial"},
         {"do not differ significantly (chi-square 0, 29 degrees of freedom, p = 1)",
          "allowing for spatial autocorrelation the distributions do not differ significantly (p = 1,"}},
        {"shifted by 5 %", {"--scale-y2", "1.05"}, {"2022 and 2023 differ significantly (chi-square "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sentence = histogramsSentence(runOnSample(c.options));
        for (const std::string& phrase : c.phrases)
            EXPECT_NE(sentence.find(phrase), std::string::npos) << sentence << "\n  lacks: " << phrase;
    }
}

TEST(ReportVerdicts, EachQuestionGetsItsSentenceWithItsNumbers) {
    // The texts are filled by hand, without a run, and need not agree with one another. Chi-square
    // 292.9564 stands beside p = 0.7 on purpose of the wording: the verdict follows the p-value's
    // box and is not worked out again from the statistic.
    PairTexts t;
    t.labelA = "2022";
    t.labelB = "2023";
    // The unit brings its own leading blank because it is joined straight to a number, while the
    // medians' leading blanks must be gone from the sentence.
    t.unit = " bu/ac";
    t.medianA = " 182.7568";
    t.medianB = " 171.688";
    t.mediansP = "0.";
    t.sdA = "42.54";
    t.sdB = "44.394";
    t.variancesP = "0.0195";
    t.chiSquare = "292.9564";
    t.chiDf = "29";
    t.histogramsP = "0.7";
    t.regressor = "ELEVATION";
    t.slopeA = "-2.331";
    t.slopeB = "-1.879";
    t.slopesP = "0.2";
    // (171.688 - 182.7568) / 182.7568 is -6.06 %, and the sentence turns the sign into a word: 6.1
    // % lower.
    EXPECT_EQ(
        mediansSentence(t),
        "Median yield: 2023 is 6.1 % lower than 2022 (171.688 against 182.7568 bu/ac); the difference is "
        "significant (test of medians, p < 0.001).");
    EXPECT_EQ(
        variancesSentence(t),
        "Spread of yield: the standard deviation of 2023 is 44.394 bu/ac, of 2022 42.54 bu/ac; the variances "
        "differ significantly (F test, p = 0.0195).");
    EXPECT_EQ(
        histogramsSentence(t),
        "Histograms: the distributions of 2022 and 2023 do not differ significantly (chi-square 292.9564, 29 "
        "degrees of freedom, p = 0.7).");
    EXPECT_EQ(slopesSentence(t),
              "Slope on ELEVATION: -2.331 in 2022, -1.879 in 2023 (least squares); the slopes do not differ "
              "significantly (t test, p = 0.2).");
    // Without a regressor there is no slope to report, and the sentence is empty even though the
    // slope texts are still filled.
    t.regressor.reset();
    EXPECT_EQ(slopesSentence(t), "");
    // Here a significant p speaks against normality: 0. is worded as not normally distributed,
    // while 0.5928 below is worded as consistent with a normal distribution.
    EXPECT_EQ(
        normalitySentence("2022", "55336.689", "0.", "0.16", "21.04"),
        "2022: the yields are not normally distributed (Jarque-Bera 55336.689, p < 0.001; skewness 0.16, "
        "kurtosis 21.04).");
    // The boxes' bare point ("0.") is not written in a sentence.
    EXPECT_EQ(normalitySentence("2022", "1.033", "0.5928", "0.", "-0.1"),
              "2022: the yields are consistent with a normal distribution (Jarque-Bera 1.033, p = 0.5928; "
              "skewness 0, "
              "kurtosis -0.1).");
}

}  // namespace
}  // namespace tarvel::report
