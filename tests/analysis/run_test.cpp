/*
 * Drives whole runs of the statistics form on two generated fields and checks the boxes, the
 * messages and the grading of the field maps. A run handles field 1 before field 2, so a failure
 * in field 2 leaves the results of field 1 on the form. Most tests choose both fields, pick the
 * columns, press the execute button and read texts; others change a setting and press again to see
 * what is kept or replaced. Extreme numbers and odd entries must end in a result or a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>

#include "forms/analysis/analysis_events.h"
#include "forms/analysis/two_field_tests.h"
#include "common/number_text.h"
#include "common/uniform_random.h"
#include "run_fixture.h"

namespace tarvel::analysis {
namespace {

// Two realistic small fields: yield falling with elevation, some noise, a few
// zero yields and surges, speeds with stops.
struct Field {
    std::vector<double> yield, elev, speed;
};

// The same seed gives the same field. Yield is base + slope * height above 300 m, with noise of at
// most 30 either way: base 185 and slope -3 give 185 at 300 m and 161 at 308 m.
Field makeField(unsigned seed, int n, double base, double slope) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0, 1);
    Field fl;
    for (int i = 0; i < n; ++i) {
        const double e = 300 + 8 * u(gen);
        double y = base + slope * (e - 300) + 20 * (u(gen) + u(gen) + u(gen) - 1.5);
        // Record 0 meets both conditions and stays 0, since 0 * 2.5 is 0.
        if (i % 97 == 0) y = 0;
        if (i % 151 == 0) y *= 2.5;
        fl.yield.push_back(std::round(y * 1e4) / 1e4);
        fl.elev.push_back(std::round(e * 1e3) / 1e3);
        // A stop takes no random draw, so changing how often stops occur also changes the records
        // after them.
        fl.speed.push_back(i % 61 == 0 ? 0.8 : 4 + u(gen));
    }
    return fl;
}

class Run : public RunFixture {
protected:
    // The fields differ in seed, size, level and slope, so results mixed up between them would
    // show. Both get the text column NOTE as column 3.
    void chooseBoth(int n1 = 400, int n2 = 500) {
        const Field a = makeField(1, n1, 185, -3), b = makeField(2, n2, 172, -1.8);
        chooseField(0, a.yield, a.elev, a.speed, true);
        chooseField(1, b.yield, b.elev, b.speed, true);
    }
    // The order matters: the full run test finds the boxes that stay empty by their index in this
    // list. A box added or moved here shifts those numbers.
    std::vector<std::string> allTexts() const {
        std::vector<std::string> t;
        for (const auto* arr : {&f.txtNum, &f.txtMin, &f.txtMax, &f.txtAvg, &f.txtProb, &f.txt95, &f.txt05})
            for (const auto& b : *arr) t.push_back(b.text);
        for (const auto& b : f.txtStDev) t.push_back(b.text);
        for (const form_kit::TextBox* b :
             {&f.txtNormSkewness,   &f.txtNormKurtosis, &f.txtNormTest,      &f.txtNormpValue,
              &f.txtChiSqr,         &f.txtPChi,         &f.txtMeansTest,     &f.txtMeansdF,
              &f.txtMeanspValue,    &f.txtMediansTest,  &f.txtMedianspValue, &f.txtVarianceTest,
              &f.txtVariancepValue, &f.txtTs1,          &f.txtdF1,           &f.txtPvalue1,
              &f.txtTs1_2,          &f.txtpValue1_2,    &f.txtHistMin,       &f.txtHistMax})
            t.push_back(b->text);
        for (const auto& b : f.txtSlope) t.push_back(b.text);
        for (const auto& b : f.txtInt) t.push_back(b.text);
        return t;
    }
};

TEST_F(Run, MissingYieldColumnOfFieldOneStopsAtOnce) {
    chooseBoth();
    const auto before = allTexts();
    ASSERT_EQ(f.Fmap[0].NumLayers(), 1);
    cmdExecute_Click(f);
    EXPECT_EQ(lastMessage(), "Specify  Source Column");
    EXPECT_EQ(allTexts(), before);
    // The failed check takes the layer off the map of field 1; field 2 has not been reached and
    // keeps its layer.
    EXPECT_EQ(f.Fmap[0].NumLayers(), 0);
    EXPECT_EQ(f.Fmap[1].NumLayers(), 1);
}

TEST_F(Run, MissingChoicesOfFieldTwoLeaveFieldOneFilled) {
    chooseBoth();
    f.cmbSource.SetListIndex(0);
    cmdExecute_Click(f);
    EXPECT_EQ(lastMessage(), "Specify  Source Column");
    // Boxes 0 and 2 both show the count of field 1, in its Gaussian and its empirical frame. Field
    // 1 was finished before the missing column of field 2 was found.
    EXPECT_EQ(f.txtNum[0].text, f.txtNum[2].text);
    EXPECT_FALSE(f.txtNum[0].text.empty());
    EXPECT_FALSE(f.txtAvg[2].text.empty());
    EXPECT_TRUE(f.txtNum[1].text.empty());
    EXPECT_EQ(f.Fmap[1].NumLayers(), 0);

    f.cmbSource2.SetListIndex(0);
    f.chkPlotGraphs.value = 1;
    // Field 1 now has its regressor, so the message that follows is due to field 2.
    f.cmbRegress.SetListIndex(1);
    cmdExecute_Click(f);
    EXPECT_EQ(lastMessage(), "Specify  Regressor Column");
    f.cmbRegress2.SetListIndex(1);
    // With yield and regressor columns chosen for both fields, the constraining column is the next
    // choice found missing.
    f.chkLimits.value = 1;
    cmdExecute_Click(f);
    EXPECT_EQ(lastMessage(), "Specify  Constraining Column");
}

TEST_F(Run, WithoutRegressionBothSlopesAreOne) {
    chooseBoth();
    pickYield(0);
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(f.txtSlope[0].text, "1");
    EXPECT_EQ(f.txtSlope[1].text, "1");
    // With the yield as its own regressor the slope variance is 0, which leaves nothing to divide
    // the slope by. The boxes show the fixed texts 99. and 0. instead.
    EXPECT_EQ(f.txtTs1.text, "99.");
    EXPECT_EQ(f.txtTs2.text, "99.");
    EXPECT_EQ(f.txtTs1_2.text, "0.");
    EXPECT_EQ(f.txtPvalue1.text, "0.");
}

TEST_F(Run, FullRunFillsEveryBoxAndRepeatsItself) {
    chooseBoth();
    pickYield(0);
    tickRegression(1);
    // The stops at speed 0.8 fall outside 2 to 7 and drop out; the other speeds lie between 4 and
    // 5.
    tickConstraint(2, "2", "7");
    // The lower threshold removes the zero yields, the upper one the larger surges, such as 2.5 *
    // 180 = 450.
    f.txtLthresh.text = "20";
    f.txtUThresh.text = "350";
    // The remembered columns equal the picked one, so the run keeps the typed thresholds instead
    // of resetting them.
    f.state.lastSourceColumn1 = f.state.lastSourceColumn2 = 0;
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    const auto first = allTexts();
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string& t = first[i];
        // Left empty: the empirical frames' txtProb (filled by "-->>") and
        // the robust line boxes.
        const bool unwritten = i == 18 || i == 19 || i == first.size() - 6 || i == first.size() - 5 ||
                               i == first.size() - 2 || i == first.size() - 1;
        EXPECT_EQ(t.empty(), unwritten) << "box " << i;
        EXPECT_EQ(t.find("nan"), std::string::npos);
        EXPECT_EQ(t.find("inf"), std::string::npos);
    }
    EXPECT_TRUE(f.cmdResetThresholds.visible);
    EXPECT_TRUE(f.txtGProb[4].visible);
    for (const auto& b : f.cmdReCalc) EXPECT_TRUE(b.visible);
    EXPECT_EQ(f.txtdFChi.text, "29");
    EXPECT_EQ(f.Fmap[0].NumLayers(), 1);
    EXPECT_EQ(f.Fmap[1].NumLayers(), 1);
    // Slopes negative, as the fields were made.
    EXPECT_EQ(f.txtSlope[0].text.front(), '-');
    EXPECT_EQ(f.txtTs1.text.front(), '-');
    // Degrees of freedom: counts less two, shown sign-padded.
    const long n1 = std::lround(std::stod(f.txtNum[0].text));
    EXPECT_EQ(f.txtdF1.text, " " + std::to_string(n1 - 2));

    // A second press with unchanged settings must show the same texts, so nothing left by the
    // first run may enter the second.
    cmdExecute_Click(f);
    EXPECT_EQ(allTexts(), first);
}

TEST_F(Run, AnotherYieldColumnResetsTheThresholdsAtTheNextRun) {
    chooseBoth();
    pickYield(0);
    f.txtLthresh.text = "20";
    f.txtUThresh.text = "350";
    cmdExecute_Click(f);  // column 0 equals the start value: thresholds kept
    EXPECT_EQ(f.txtLthresh.text, "20");
    // Elevation now serves as the yield. The run compares the column with the one it used last
    // and, as they differ, puts 0 and 99999 in place of the typed thresholds.
    pickYield(1);
    cmdExecute_Click(f);
    EXPECT_EQ(f.txtLthresh.text, "0");
    EXPECT_EQ(f.txtUThresh.text, "99999");
    // Elevations run from 300 to 308, so this band still holds points.
    f.txtLthresh.text = "300";
    f.txtUThresh.text = "305";
    cmdExecute_Click(f);  // the same column again keeps typed thresholds
    EXPECT_EQ(f.txtLthresh.text, "300");
}

TEST_F(Run, RobustRunReplacesTheSlopeStatistics) {
    chooseBoth();
    pickYield(0);
    tickRegression(1);
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    const std::string lsTs1 = f.txtTs1.text;
    EXPECT_FALSE(f.Picture3.visible);
    f.chkRLS.value = 1;
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_TRUE(f.Picture3.visible);
    EXPECT_FALSE(f.txtSlope[2].text.empty());
    EXPECT_NE(f.txtTs1.text, lsTs1);
    const long n1 = std::lround(std::stod(f.txtNum[0].text));
    // The box shows the count less two, so adding 2 gives the number of points the robust fit
    // kept. It is compared with the least squares count still shown in txtNum.
    const long kept = std::stol(f.txtdF1.text) + 2;
    EXPECT_LT(kept, n1);  // the surges and zeros are outliers of the robust fit
}

// The robust search starts from the same draws on every press, whatever was
// drawn from the process-wide generator in between (the viewer's layer
// colours), so a press repeats the first press's robust lines.
TEST_F(Run, EveryPressRepeatsTheRobustLines) {
    chooseBoth();
    pickYield(0);
    tickRegression(1);
    f.chkRLS.value = 1;
    // Entries 2 and 3 are the robust lines of the two fields; the other boxes hold test results
    // and degrees of freedom that follow from the fits.
    auto robustTexts = [&] {
        return std::vector<std::string>{f.txtSlope[2].text, f.txtInt[2].text, f.txtSlope[3].text,
                                        f.txtInt[3].text,   f.txtTs1.text,    f.txtTs2.text,
                                        f.txtTs1_2.text,    f.txtdF1.text,    f.txtdF2.text};
    };
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    const auto first = robustTexts();
    for (int press = 2; press <= 4; ++press) {
        for (int i = 0; i < 7; ++i) nextUniform();  // a layer's colours in the viewer
        cmdExecute_Click(f);
        ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
        EXPECT_EQ(robustTexts(), first) << "press " << press;
    }
}

TEST_F(Run, FieldsThatCannotBeUsedEndWithAMessage) {
    chooseBoth();
    // The first record of NOTE holds "ok" and the second "wet"; the message quotes the first.
    pickYield(3);  // the text column
    cmdExecute_Click(f);
    EXPECT_NE(lastMessage().find("Field 1: column 3 - NOTE holds \"ok\""), std::string::npos)
        << lastMessage();

    pickYield(0);
    // Typing a path leaves the column lists and the chosen column as they were, so the missing
    // file is met by the run itself.
    f.cmbSF.EditText(files.dir().string() + "/missing.shp");
    cmdExecute_Click(f);
    EXPECT_NE(lastMessage().find("Field 1: the shapefile"), std::string::npos) << lastMessage();
    EXPECT_NE(lastMessage().find("cannot be opened"), std::string::npos);
}

// Writes texts right-aligned into column 0 of a table the fixture wrote
// (24-byte real columns), one per record: the writer cannot write numbers
// this large into the column itself.
void writeFirstColumn(const std::string& shp, const std::vector<std::string>& texts) {
    // The path must end in a four-character extension such as .shp, which is replaced here.
    const std::string dbf = shp.substr(0, shp.size() - 4) + ".dbf";
    std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), sizeof h);
    // The dBASE header keeps both lengths as two-byte numbers, low byte first: the header's at
    // byte 8, the record's at byte 10.
    const long headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
    for (std::size_t r = 0; r < texts.size(); ++r) {
        // The 1 skips the deletion flag that starts a record. The seek is also needed because a
        // file stream may not go from reading to writing without one.
        f.seekp(headerLength + static_cast<long>(r) * recordLength + 1);
        // A text may have at most 24 characters; with a longer one the unsigned subtraction would
        // wrap round to a huge count.
        const std::string cell = std::string(24 - texts[r].size(), ' ') + texts[r];
        f.write(cell.data(), static_cast<std::streamsize>(cell.size()));
    }
}

// Values a single holds whose spread does not fit one: the run ends with a
// message that quotes the value, or says that the values are too large,
// never with a blank number or a false statement about the data.
TEST_F(Run, ValuesAtTheEdgeOfASingleEndWithAMessageThatSaysSo) {
    std::vector<std::string> alternating, large;
    for (int i = 0; i < 14; ++i) {
        // Seven values of either sign have mean 0 and standard deviation 3.40E+38 * sqrt(14 / 13),
        // about 3.53E+38, just above the largest single.
        alternating.push_back(i % 2 ? "-3.40E+38" : "3.40E+38");
        // The values 1.0E+30 to 1.6E+30 have their median at 1.3E+30. A deviation of 0.3E+30 fits
        // a single, but its square 9E+58 does not.
        large.push_back("1." + std::to_string(i % 7) + "E+30");
    }
    const struct {
        const char* what;
        std::vector<std::string> yield;
        const char* low;
        const char* high;
        std::string message;  // in full, or its start when it ends with the value
        bool valueFollows;
    } cases[] = {
        {"alternating +-3.40E+38", alternating, "-1E+39", "1E+39",
         "Field 1: the standard deviation of the retained yields (", true},
        {"1e30 to 1.6e30", large, "0", "1E+31",
         "Field 1: the yield values are too large for the statistics: their squared deviations from the "
         "median exceed the range a single can hold (about 3.4E+38).",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        // The ones are placeholders that give the table its column and 14 records; the real texts
        // are written over them afterwards.
        const std::vector<double> fill(c.yield.size(), 1),
            elev = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313};
        for (int field = 0; field < 2; ++field) {
            writeFirstColumn(chooseField(field, fill, elev), c.yield);
            // The file was changed after chooseField had chosen it, so it is chosen again before
            // the run.
            ASSERT_TRUE(stats_form::chooseShapefile(f, field, f.cmbSFOf(field).text));
        }
        pickYield(0);
        // The thresholds are wide enough to retain all 14 values, so the failure comes from their
        // size and not from a lack of points.
        f.txtLthresh.text = c.low;
        f.txtUThresh.text = c.high;
        cmdExecute_Click(f);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const std::string& m = dialogs.messages[0];
        if (!c.valueFollows) {
            EXPECT_EQ(m, c.message);
            continue;
        }
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        ASSERT_EQ(m.rfind(c.message, 0), 0u) << m;
        // The quoted value is there, and beyond a single.
        const double quoted = std::stod(m.substr(c.message.size()));
        EXPECT_GT(quoted, 3.4028235e38) << m;
        EXPECT_NE(m.find(") lies beyond the range the statistics can hold (about 3.4E+38)."),
                  std::string::npos)
            << m;
    }
}

TEST_F(Run, TooFewPointsInFieldTwoNamesFieldTwo) {
    chooseBoth();
    const Field b = makeField(3, 10, 172, -1.8);
    std::vector<double> y = b.yield;
    // Records 0 and 1 remain below the threshold of 1000. Record 0 has yield 0 and still counts,
    // as the lower bound is inclusive.
    for (std::size_t i = 2; i < y.size(); ++i) y[i] = 5000;
    chooseField(1, y, b.elev, b.speed);
    pickYield(0);
    f.txtUThresh.text = "1000";
    cmdExecute_Click(f);
    EXPECT_EQ(
        lastMessage(),
        "Field 2: only 2 points lie within the thresholds and the constraint range; at least 3 are needed.");
    // The threshold of 1000 also holds for field 1, whose yields lie far below it, so its results
    // are filled in before field 2 fails.
    EXPECT_FALSE(f.txtNum[0].text.empty());
}

}  // namespace
}  // namespace tarvel::analysis

namespace tarvel::analysis {
namespace {

// Odd settings a user may type: the run either completes or ends with a
// message, and no box ever shows NaN or infinity.
TEST_F(Run, OddSettingsNeverCrashOrShowNonNumbers) {
    // The change is applied to a fully set up form, so a setting names just the boxes it alters.
    struct Setting {
        const char* what;
        std::function<void(stats_form::StatsForm&)> apply;
    };
    const std::vector<Setting> settings = {
        {"huge scale", [](stats_form::StatsForm& f) { f.txtScaleY.text = "1e300"; }},
        {"overflowing scale", [](stats_form::StatsForm& f) { f.txtScaleY2.text = "1e999"; }},
        {"zero scale", [](stats_form::StatsForm& f) { f.txtScaleY.text = "0"; }},
        {"negative scale", [](stats_form::StatsForm& f) { f.txtScaleY.text = "-1"; }},
        {"tiny scale", [](stats_form::StatsForm& f) { f.txtScaleY.text = "1e-9"; }},
        {"regressor scale 0", [](stats_form::StatsForm& f) { f.txtScaleX.text = "0"; }},
        {"crossed thresholds",
         [](stats_form::StatsForm& f) {
             f.txtLthresh.text = "300";
             f.txtUThresh.text = "100";
         }},
        {"one-value band",
         [](stats_form::StatsForm& f) {
             // This band can retain nothing but the zero yields, a sample without spread.
             f.txtLthresh.text = "0";
             f.txtUThresh.text = "0";
         }},
        {"crossed limits",
         [](stats_form::StatsForm& f) {
             f.txtLowerLimit.text = "7";
             f.txtUpperLimit.text = "2";
         }},
        {"iterations text", [](stats_form::StatsForm& f) { f.txtIter.text = "abc"; }},
        {"iterations huge", [](stats_form::StatsForm& f) { f.txtIter.text = "1e12"; }},
        {"probability text",
         [](stats_form::StatsForm& f) {
             for (auto& b : f.txtGProb) b.text = "x";
         }},
        {"probability tiny",
         [](stats_form::StatsForm& f) {
             // 1e-300 is above 0 as a double but becomes 0 as a single; likewise 0.9999999999
             // below becomes 1.
             for (auto& b : f.txtGProb) b.text = "1e-300";
         }},
        {"probability near 1",
         [](stats_form::StatsForm& f) {
             for (auto& b : f.txtGProb) b.text = "0.9999999999";
         }},
    };
    const Field a = makeField(7, 300, 185, -3), b = makeField(8, 300, 172, -1.8);
    for (const auto& s : settings) {
        // A new form and new dialogs for each setting keep one odd entry from affecting the next.
        form_kit::ScriptedDialogs d;
        stats_form::StatsForm g(d);
        ASSERT_TRUE(stats_form::chooseShapefile(g, 0, chooseField(0, a.yield, a.elev, a.speed)));
        ASSERT_TRUE(stats_form::chooseShapefile(g, 1, chooseField(1, b.yield, b.elev, b.speed)));
        g.cmbSource.SetListIndex(0);
        g.cmbSource2.SetListIndex(0);
        g.chkPlotGraphs.value = g.chkRLS.value = g.chkLimits.value = 1;
        for (auto* c : {&g.cmbRegress, &g.cmbRegress2}) c->SetListIndex(1);
        for (auto* c : {&g.cmbRange, &g.cmbRange2}) c->SetListIndex(2);
        // Applied after the ordinary choices, so that it has the last word on the boxes it
        // touches.
        s.apply(g);
        cmdExecute_Click(g);
        // These buttons are pressed even when the run ended with a message, so they must also cope
        // with a partly filled form.
        for (int i = 0; i < 4; ++i) cmdReCalc_Click(g, i);
        cmdResetThresholds_Click(g);
        for (const auto* arr : {&g.txtNum, &g.txtMin, &g.txtMax, &g.txtAvg, &g.txtProb, &g.txt95, &g.txt05,
                                &g.txtSlope, &g.txtInt}) {
            for (const auto& box : *arr) {
                EXPECT_EQ(box.text.find("nan"), std::string::npos) << s.what;
                EXPECT_EQ(box.text.find("inf"), std::string::npos) << s.what;
            }
        }
        for (const form_kit::TextBox* box :
             {&g.txtMeansTest, &g.txtMeanspValue, &g.txtVarianceTest, &g.txtTs1, &g.txtTs1_2, &g.txtChiSqr,
              &g.txtNormTest, &g.txtHistMin, &g.txtYH1})
            EXPECT_EQ(box->text.find("nan"), std::string::npos) << s.what;
        // The search is for bare letters, so a message with a word such as "information" would
        // fail here too.
        for (const auto& m : d.messages) {
            EXPECT_EQ(m.find("nan"), std::string::npos) << s.what << ": " << m;
            EXPECT_EQ(m.find("inf"), std::string::npos) << s.what << ": " << m;
        }
    }
}

// The later stages take the numbers as the boxes show them: the field maps'
// grading and the two-field tests, from the rounded texts, not the unrounded
// statistics behind them.
TEST_F(Run, LaterStagesTakeTheShownNumbers) {
    chooseBoth();
    pickYield(0);
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    auto shown = [](const form_kit::TextBox& b) { return leadingNumber(b.text); };
    // The Welch test is repeated from the texts in the boxes. Feeding it the unrounded means and
    // spreads could change the last digits shown.
    const WelchResult means = welchTest(shown(f.txtAvg[0]), shown(f.txtStDev[0]), shown(f.txtNum[0]),
                                        shown(f.txtAvg[1]), shown(f.txtStDev[1]), shown(f.txtNum[1]));
    EXPECT_EQ(f.txtMeansTest.text, patternText(std::fabs(means.t), "##0.###"));
    EXPECT_EQ(f.txtMeansdF.text, patternText(means.df, "#####.#"));
    const auto& scheme = f.Fmap[1].layers()[0].appliedScheme;
    ASSERT_TRUE(scheme);
    // The grading spans both fields: it starts at the smaller of the two 0.95 values and ends at
    // the larger of the two 0.05 values.
    EXPECT_EQ(scheme->breaks[0].startValue, std::min(shown(f.txt95[0]), shown(f.txt95[1])));
    EXPECT_EQ(scheme->breaks[0].endValue, std::max(shown(f.txt05[0]), shown(f.txt05[1])));
}

// A Gaussian frame whose exceedance values are not computed (its box
// unticked) keeps what its 0.95 and 0.05 boxes show, and the field maps are
// graded from that.
TEST_F(Run, AnUntickedGaussianFrameHandsOnWhatItsBoxesShow) {
    chooseBoth();
    pickYield(0);
    // Unticking both Gaussian frames leaves the four texts typed below untouched by the run.
    f.chkProb[0].value = f.chkProb[1].value = 0;
    f.txt95[0].text = "150.5";
    f.txt95[1].text = "160";
    f.txt05[0].text = "190";
    f.txt05[1].text = "180.25";
    cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(f.txt95[0].text, "150.5");
    // Both maps get the same span, so their colours can be compared: min(150.5, 160) = 150.5 and
    // max(190, 180.25) = 190.
    for (int field = 0; field < 2; ++field) {
        const auto& scheme = f.Fmap[field].layers()[0].appliedScheme;
        ASSERT_TRUE(scheme);
        EXPECT_EQ(scheme->breaks[0].startValue, 150.5);
        EXPECT_EQ(scheme->breaks[0].endValue, 190);
    }
}

}  // namespace
}  // namespace tarvel::analysis
