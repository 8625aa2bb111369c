/*
 * Checks the plotting code behind a statistics form: axis labels, plot frame, points, fitted lines
 * and coloured field maps. Most tests run on one fixture that fills the form state and the shown
 * results, writes a small shapefile and calls LinearPlots through plot. They then read back text
 * boxes, recorded draw commands or map layers. Form, results and dialogs are rebuilt for each
 * test, but several plots within one test share them, so scale modes and check boxes carry over
 * from one call to the next.
 */
#include "forms/charts/linear_plots.h"

#include <gtest/gtest.h>

#include "forms/form_kit/action_failure.h"
#include "field_records.h"
#include "shapefile_fixture.h"

namespace tarvel::charts {
namespace {

using form_kit::DrawKind;
using test::PointTable;

// Starts each test from plain round ranges, so that a test sets only the values it is about. The
// defaults are yield 0 to 100, regressor 0 to 10, and the exceedance values 20 and 80 in all four
// boxes.
class LinearPlotsTest : public ::testing::Test {
protected:
    LinearPlotsTest() {
        f.chkPlotGraphs.value = 1;
        f.state.sourceColumn = 0;
        f.state.regressorColumn = 1;
        f.state.rangeColumn = 2;
        showMin(2, "0");
        showMin(3, "0");
        showMax(2, "100");
        showMax(3, "100");
        for (int i = 0; i < 4; ++i) {
            // The 0.95 value is the lower of the pair: it is the one exceeded by most yields, so
            // 20 goes with 0.95 and 80 with 0.05.
            show95(i, "20");
            show05(i, "80");
        }
        f.state.regressorMin1 = f.state.regressorMin2 = 0;
        f.state.regressorMax1 = f.state.regressorMax2 = 10;
    }

    // Rows of yield, regressor, constraint value.
    std::string field(const std::vector<std::vector<double>>& rows) {
        // The running number gives each table its own file name, so a second table in the same
        // test does not overwrite the first.
        return files.write("plot" + std::to_string(++written),
                           PointTable{{"YLD", "REG", "RNG"}, rows, {}, {}});
    }

    // The defaults give the line y = x for both fits and leave yields and regressors unscaled. C
    // and m are the intercept and slope of the least-squares line, CR and MR those of the robust
    // one.
    void plot(const std::string& path, int k = 0, double C = 0, double m = 1, double CR = 0, float MR = 1,
              double scaleY = 1, double scaleX = 1) {
        LinearPlots(f, test::fieldRecords(path, k), static_cast<std::int16_t>(k), scaleY, scaleX, C, m, CR,
                    MR, results);
        // LinearPlots can change its scaleX argument, so the value is kept after the call for a
        // test to look at.
        lastScaleX = scaleX;
    }

    // The shown results by the box of the window that shows them: 0.95 and
    // 0.05 values (boxes 0, 1 Gaussian, 2, 3 empirical), minima and maxima
    // (boxes 2, 3).
    stats_form::ShownNumber& value95(int box) {
        // Box numbers interleave the fields: box % 2 picks the field and box < 2 the Gaussian
        // values. Box 3, for example, is the empirical value of the second field.
        stats_form::FieldResults& r = results[box % 2];
        return box < 2 ? r.gaussian.value95 : r.medians.value95;
    }
    stats_form::ShownNumber& value05(int box) {
        stats_form::FieldResults& r = results[box % 2];
        return box < 2 ? r.gaussian.value05 : r.medians.value05;
    }
    void show95(int box, const char* text) { value95(box) = stats_form::shownNumber(text); }
    void show05(int box, const char* text) { value05(box) = stats_form::shownNumber(text); }
    void showMin(int box, const char* text) {
        // Callers pass box 2 or 3, which the remainder turns into field 0 or 1.
        results[box % 2].descriptives.min = stats_form::shownNumber(text);
    }
    void showMax(int box, const char* text) {
        results[box % 2].descriptives.max = stats_form::shownNumber(text);
    }
    // Shared by all the show helpers above, which write into it, and by plot, which hands it to
    // LinearPlots. Values set by one helper stay until overwritten.
    stats_form::BothFields results;

    // The drawn points as (x, y) pairs, with their colours checked.
    std::vector<std::pair<float, float>> points(int k = 0) const {
        std::vector<std::pair<float, float>> out;
        const form_kit::PictureBox& pic = f.picLine[k];
        for (const auto& c : pic.commands()) {
            if (c.kind != DrawKind::Points) continue;
            const form_kit::PointRun& run = pic.pointRuns()[c.pointRun];
            EXPECT_EQ(run.color, rgb(0, 0, 255));
            // Coordinates lie flat as x, y, x, y, so the loop moves in steps of two, and the bound
            // i + 1 keeps it from reading past an unpaired last value.
            for (std::size_t i = 0; i + 1 < run.xy.size(); i += 2) out.emplace_back(run.xy[i], run.xy[i + 1]);
        }
        return out;
    }

    std::vector<form_kit::DrawCommand> lines(int k = 0) const {
        std::vector<form_kit::DrawCommand> out;
        for (const auto& c : f.picLine[k].commands())
            if (c.kind == DrawKind::Line) out.push_back(c);
        return out;
    }

    // Must stay declared before f, because members are constructed in declaration order and f
    // takes it in its constructor.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;
    int written = 0;
    double lastScaleX = 0;
};

TEST(AxisRangeButtons, StepZeroToOneToTwoAndBackToOne) {
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    // The unset state 0 is left on the first click and does not come back: after 2 the next click
    // gives 1.
    const std::int16_t expected[] = {1, 2, 1, 2};
    for (std::int16_t e : expected) {
        cmdYScale_Click(f);
        EXPECT_EQ(f.state.yScaleMode, e);
        EXPECT_EQ(f.state.xScaleMode, 0);  // each button steps its own rule
    }
    for (std::int16_t e : expected) {
        cmdXScale_Click(f);
        EXPECT_EQ(f.state.xScaleMode, e);
    }
}

TEST(Swap, ExchangesItsArguments) {
    double a = 1.5, b = -2;
    swap(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 1.5);
}

// Inputs are the yield minima and maxima of both fields, as shown in boxes 2 and 3, and their
// regressor ranges. The last four are the expected label texts.
struct LabelCase {
    const char *yMin2, *yMin3, *yMax2, *yMax3;
    float regMin1, regMin2, regMax1, regMax2;
    const char *yLow, *yHigh, *xLow, *xHigh;
};

// Rule 1 spans both fields: the lower of the two minima and the higher of the two maxima. Y labels
// are rounded down to whole numbers, so -2.5 gives -3 and 97.6 gives 97. X labels keep one
// decimal, so 12.345 gives 12.3. A number that is not negative has a leading space, and a fraction
// below 1 has no zero before its point.
TEST_F(LinearPlotsTest, AxisLabelsOfRuleOneRanges) {
    const LabelCase cases[] = {
        {"-2.5", "0", "97.6", "50", 12.345f, 20, 30, 40, "-3", " 97", " 12.3", " 40"},
        {"1", "-0.5", "50", "97.6", 20, 12.35f, 30.04f, 29, "-1", " 97", " 12.4", " 30"},
        {"0.5", "0.7", "0.9", "0.2", -0.44f, 0, 0.46f, 0, " 0", " 0", "-.4", " .5"},
    };
    const std::string path = field({{50, 5, 0}});
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yMin2 << " " << c.regMin1);
        showMin(2, c.yMin2);
        showMin(3, c.yMin3);
        showMax(2, c.yMax2);
        showMax(3, c.yMax3);
        f.state.regressorMin1 = c.regMin1;
        f.state.regressorMin2 = c.regMin2;
        f.state.regressorMax1 = c.regMax1;
        f.state.regressorMax2 = c.regMax2;
        plot(path);
        EXPECT_EQ(f.txtYL1.text, c.yLow);
        EXPECT_EQ(f.txtYL2.text, c.yLow);
        EXPECT_EQ(f.txtYH1.text, c.yHigh);
        EXPECT_EQ(f.txtYH2.text, c.yHigh);
        EXPECT_EQ(f.txtLineMin.text, c.xLow);
        EXPECT_EQ(f.txtLineMax.text, c.xHigh);
    }
    for (const form_kit::TextBox* t :
         {&f.txtYL1, &f.txtYL2, &f.txtYH1, &f.txtYH2, &f.txtLineMin, &f.txtLineMax})
        EXPECT_TRUE(t->visible);
    EXPECT_EQ(f.state.yScaleMode, 1);  // "not yet set" becomes rule 1
    EXPECT_EQ(f.state.xScaleMode, 1);
}

// Each edge moves outward by a share of its own value, 0.3 percent on X and 3 percent on Y. The
// left edge goes from -4 to -4.012 and the bottom from -2.5 to -2.575.
TEST_F(LinearPlotsTest, FrameAroundTheRanges) {
    showMin(2, "-2.5");
    showMax(2, "50");
    showMax(3, "97.6");
    f.state.regressorMin2 = -4;
    f.state.regressorMax1 = 12;
    plot(field({{50, 5, 0}}));
    const form_kit::UserFrame& fr = f.picLine[0].frame();
    EXPECT_DOUBLE_EQ(fr.left, -4 - 4 * 0.003);
    EXPECT_DOUBLE_EQ(fr.right, 12 * 1.003);
    // The shown maximum passes through single precision, where 97.6 is not exact, so the expected
    // value has to take the same route.
    EXPECT_DOUBLE_EQ(fr.top, static_cast<double>(97.6f) * 1.03);
    EXPECT_DOUBLE_EQ(fr.bottom, -2.5 - 2.5 * 0.03);
}

// On Y the margin is 3 percent of 10, which opens the frame from -10.3 to -9.7. A range at 0 has
// no size to take a share of, so X opens by 1 to either side.
TEST_F(LinearPlotsTest, FrameOfOneValueIsOpenedAroundIt) {
    // Regressor range 0..0, yield range -10..-10: the edges of the frame would meet.
    f.state.regressorMin1 = f.state.regressorMin2 = 0;
    f.state.regressorMax1 = f.state.regressorMax2 = 0;
    showMin(2, "-10");
    showMin(3, "-10");
    showMax(2, "-10");
    showMax(3, "-10");
    plot(field({{-10, 0, 0}}));
    const form_kit::UserFrame& fr = f.picLine[0].frame();
    EXPECT_DOUBLE_EQ(fr.left, -1);
    EXPECT_DOUBLE_EQ(fr.right, 1);
    EXPECT_DOUBLE_EQ(fr.bottom, -10.3);
    EXPECT_DOUBLE_EQ(fr.top, -9.7);
}

// C and m describe the least-squares line, CR and MR the robust one, which counts only when robust
// is set.
struct Rule2Case {
    bool robust;
    double C, m, CR;
    float MR;
    const char *xLow, *xHigh;
};

// Rule 2 of X finds where a fitted line reaches the exceedance values, x = (y - C) / m. With slope
// 2, the Gaussian values 10 and 50 give 5 and 25. The robust line uses the empirical values 4 and
// 60, which at slope 2 give 2 and 30. With CR -20 and MR 4 they give 6 and 20, inside 5 to 25, so
// nothing widens.
TEST_F(LinearPlotsTest, RuleTwoRangesFromExceedanceValues) {
    show95(0, "10");
    show05(0, "50");
    show95(2, "4");
    show05(2, "60");
    // The extreme values in the second field's boxes would show up in the X labels at once if they
    // were read, even though these plots are drawn for field index 1.
    show95(1, "-999");
    show95(3, "-999");  // rule 2 of X reads Field 1's boxes only
    show05(1, "999");
    f.state.regressorMin1 = 1;
    f.state.regressorMin2 = 3;
    f.state.regressorMax1 = 9;
    f.state.regressorMax2 = 7;
    const Rule2Case cases[] = {
        {false, 0, 2, 0, 1, " 5", " 25"},  {false, 0, -2, 0, 1, "-25", "-5"},  // exchanged with swap
        {true, 0, 2, 0, 2, " 2", " 30"},                                       // robust line widens both ends
        {true, 0, 2, -20, 4, " 5", " 25"},  // robust line inside: least squares stays
        {false, 0, 0, 0, 1, " 1", " 9"},    // slope 0: the regressor range
        {true, 0, 2, 0, 0, " 1", " 9"},     // robust slope 0: the regressor range
    };
    const std::string path = field({{50, 5, 0}});
    for (const Rule2Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "robust " << c.robust << " m " << c.m << " MR " << c.MR);
        f.chkRLS.value = c.robust ? 1 : 0;
        f.state.xScaleMode = 2;
        plot(path, 1, c.C, c.m, c.CR, c.MR);
        EXPECT_EQ(f.txtLineMin.text, c.xLow);
        EXPECT_EQ(f.txtLineMax.text, c.xHigh);
    }

    // Rule 2 of Y, unlike that of X, takes both fields, and it reads the empirical boxes 2 and 3.
    // The lower 0.95 value -3.5 rounds down to -4 and the higher 0.05 value 80.9 to 80. The -999
    // and 999 still in the Gaussian boxes must not appear.
    f.state.yScaleMode = 2;
    show95(2, "12.5");
    show95(3, "-3.5");
    show05(2, "70.2");
    show05(3, "80.9");
    plot(path);
    EXPECT_EQ(f.txtYL1.text, "-4");
    EXPECT_EQ(f.txtYH1.text, " 80");
}

struct LineCase {
    double C, m, CR;
    float MR;
    const char *slope, *intercept, *robustSlope, *robustIntercept;
};

// Slopes are rounded to three decimals and intercepts to one, without trailing zeros. The
// intercept -1.25 is an exact half and goes to the even digit, -1.2. The slope 0.0125f lies just
// above the half in single precision and becomes 0.013. For field index 1 the least-squares boxes
// are number 1 and the robust ones number 3.
TEST_F(LinearPlotsTest, LineBoxesShowRoundedCoefficients) {
    const LineCase cases[] = {
        {45.67, 0.12345, -1.25, 2.0f, "0.123", "45.7", "2", "-1.2"},
        {-1.25, -0.0004, 0.04, 0.0125f, "0", "-1.2", "0.013", "0"},
        {1234567.89, 1.9996, 45.66, -0.1234f, "2", "1234567.9", "-0.123", "45.7"},
    };
    f.chkRLS.value = 1;
    const std::string path = field({{50, 5, 0}});
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.slope);
        plot(path, 1, c.C, c.m, c.CR, c.MR);
        EXPECT_EQ(f.txtSlope[1].text, c.slope);
        EXPECT_EQ(f.txtInt[1].text, c.intercept);
        EXPECT_EQ(f.txtSlope[3].text, c.robustSlope);
        EXPECT_EQ(f.txtInt[3].text, c.robustIntercept);
    }
}

TEST_F(LinearPlotsTest, OnlyTheLeastSquaresLineWithoutTheRobustFit) {
    f.Picture3.visible = f.Picture4.visible = true;
    // A marker text: the robust boxes must be left alone, not emptied, when the robust fit is off.
    f.txtSlope[2].text = "old";
    plot(field({{50, 5, 0}}), 0, 3, 2, 7, 0.5f);
    EXPECT_FALSE(f.Picture3.visible);
    EXPECT_FALSE(f.Picture4.visible);
    EXPECT_EQ(f.txtSlope[2].text, "old");
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].color, rgb(255, 0, 0));
    // The line runs over the regressor range 0 to 10, not out to the frame edges: y = 3 + 2x goes
    // from 3 to 23.
    EXPECT_DOUBLE_EQ(ls[0].x1, 0);
    EXPECT_DOUBLE_EQ(ls[0].y1, 3);
    EXPECT_DOUBLE_EQ(ls[0].x2, 10);
    EXPECT_DOUBLE_EQ(ls[0].y2, 23);

    f.chkRLS.value = 1;
    plot(field({{50, 5, 0}}), 0, 3, 2, 7, 0.5f);
    EXPECT_TRUE(f.Picture3.visible && f.Picture4.visible);
    const auto both = lines();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].color, rgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(both[1].y1, 7);
    EXPECT_DOUBLE_EQ(both[1].y2, 12);
    // clear, points, least-squares line, robust line
    const auto& cmds = f.picLine[0].commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Points);
}

// Thresholds apply to the yield after scaling and include both ends, while the constraint is
// compared unscaled with its limits 2 to 5.
TEST_F(LinearPlotsTest, PointsWithinTheThresholdsAndTheConstraintRange) {
    f.txtLthresh.text = "10";
    f.txtUThresh.text = "40";
    f.chkLimits.value = 1;
    f.state.lowerLimit = 2;
    f.state.upperLimit = 5;
    // yield, regressor, constraint; yields scaled by 2, regressors by 3
    const std::string path = field({
        {5, 1, 3},      // y 10 = lower threshold: drawn
        {20, 2, 3},     // y 40 = upper threshold: drawn
        {4.9, 3, 3},    // y 9.8: below
        {20.1, 4, 3},   // y 40.2: above
        {10, 5, 2},     // constraint at the lower limit: drawn
        {10, 6, 5.5},   // constraint outside
        {10, -700, 5},  // no test on x
    });
    plot(path, 0, 0, 1, 0, 1, 2, 3);
    // Exact comparison works here because the scaled coordinates are whole numbers that single
    // precision holds exactly.
    const std::vector<std::pair<float, float>> expected = {{3, 10}, {6, 40}, {15, 20}, {-2100, 20}};
    EXPECT_EQ(points(), expected);
    EXPECT_EQ(f.state.lowerThreshold, 10.0f);
    EXPECT_EQ(f.state.upperThreshold, 40.0f);
}

// With the regression plot switched off, the regressor column becomes the yield column and the X
// scale 7 is replaced by the Y scale 1.5. Both coordinates of a point are then the same number,
// such as 7.5 for the yield 5.
TEST_F(LinearPlotsTest, WithoutRegressionTheYieldIsPlottedAgainstItself) {
    f.chkPlotGraphs.value = 0;
    plot(field({{5, 100, 0}, {20, 200, 0}, {35, 300, 0}}), 0, 0, 1, 0, 1, 1.5, 7);
    EXPECT_EQ(lastScaleX, 1.5);
    EXPECT_EQ(f.state.regressorColumn, f.state.sourceColumn);
    const auto pts = points();
    ASSERT_EQ(pts.size(), 3u);
    for (const auto& [x, y] : pts) EXPECT_EQ(x, y);
}

TEST_F(LinearPlotsTest, FieldMapGradedFromStartColourAtLoToEndColourAtHi) {
    show95(0, "30");
    show95(1, "20");  // lo: the lower 0.95 value of both fields
    show05(0, "60");
    show05(1, "80");  // hi: the higher 0.05 value
    f.cmdMinColor.backColor = rgb(10, 20, 30);
    f.cmdMaxColor.backColor = rgb(200, 100, 50);
    plot(field({{20, 0, 0}, {50, 0, 0}, {80, 0, 0}}), 1);

    EXPECT_EQ(f.Fmap[0].NumLayers(), 0);
    ASSERT_EQ(f.Fmap[1].NumLayers(), 1);
    const map::Layer& layer = f.Fmap[1].layers()[0];
    EXPECT_TRUE(layer.visible);
    ASSERT_EQ(layer.shapeFillColors.size(), 3u);
    EXPECT_EQ(layer.shapeFillColors[0], rgb(10, 20, 30));
    EXPECT_EQ(layer.shapeFillColors[2], rgb(200, 100, 50));
    const Rgb middle = layer.shapeFillColors[1];
    // Only the order is pinned: the middle yield must get a red strictly between the two ends,
    // whatever the rounding of the blend.
    EXPECT_GT(redOf(middle), 10);
    EXPECT_LT(redOf(middle), 200);
}

// The scheme holds one break running from the lower 0.95 value, 25, to the higher 0.05 value, 70,
// taken over both fields.
TEST_F(LinearPlotsTest, FieldMapColouringOnItsOwnKeepsItsSchemeAndDrawsNoPlot) {
    show95(0, "30");
    show95(1, "25");
    show05(0, "70");
    show05(1, "60");
    ColourFieldMap(f, test::fieldRecords(field({{20, 0, 0}, {50, 0, 0}})), 0, results);
    EXPECT_TRUE(f.picLine[0].commands().empty());
    ASSERT_EQ(f.Fmap[0].NumLayers(), 1);
    const auto& scheme = f.Fmap[0].layers()[0].appliedScheme;
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->fieldIndex, 0);
    ASSERT_EQ(scheme->breaks.size(), 1u);
    EXPECT_EQ(scheme->breaks[0].caption, "test");
    EXPECT_EQ(scheme->breaks[0].startValue, 25);
    EXPECT_EQ(scheme->breaks[0].endValue, 70);
    EXPECT_EQ(scheme->breaks[0].startColor, f.cmdMinColor.backColor);
    EXPECT_EQ(scheme->breaks[0].endColor, f.cmdMaxColor.backColor);
}

TEST_F(LinearPlotsTest, UnreadableFieldEndsWithAMessageNamingIt) {
    try {
        // The field index counts from 0 and the message from 1, so index 1 must be named as Field
        // 2.
        plot("/nonexistent/field.shp", 1);
        FAIL() << "no failure";
    } catch (const form_kit::ActionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Field 2"), std::string::npos) << e.what();
    }
    // The table has three columns, so column 7 does not exist; a readable file with a bad column
    // must end in the same kind of failure.
    f.state.regressorColumn = 7;
    EXPECT_THROW(plot(field({{1, 2, 3}})), form_kit::ActionFailure);
}

}  // namespace
}  // namespace tarvel::charts
