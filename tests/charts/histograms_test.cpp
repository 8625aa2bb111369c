/*
 * Draws histograms from small point shapefiles and checks the bin counts, the range shown and the
 * drawing commands. The fixture puts minima, maxima, means and medians straight into the results,
 * so a test can give a range that its yields alone would not produce. A test sets the range,
 * thresholds and limits first, then writes a field and draws it, because drawing reads them from
 * the form and the results. What comes out is read back from the form: counts from its state,
 * range texts from its boxes and shapes from the picture box of that field.
 */
#include "forms/charts/histograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "forms/form_kit/action_failure.h"
#include "field_records.h"
#include "shapefile_fixture.h"

namespace tarvel::charts {
namespace {

using form_kit::DrawKind;
using test::PointTable;

// Starts each test with column 0 chosen for both fields, a range of 0 to 30, and means and medians
// of 15. Over that range a bin is exactly 1 wide, so bin numbers can be worked out by eye.
class HistogramsTest : public ::testing::Test {
protected:
    HistogramsTest() {
        for (form_kit::ComboBox* c : {&f.cmbSource, &f.cmbSource2}) {
            c->items = {"0 - YLD", "1 - RNG", "2 - NOTE"};
            c->SetListIndex(0);
        }
        setRange("0", "0", "30", "30");
        for (int box = 0; box < 4; ++box) showAverage(box, "15");
    }

    // The fields' minima and maxima as their boxes show them.
    void setRange(const char* min0, const char* min1, const char* max0, const char* max1) {
        results[0].descriptives.min = stats_form::shownNumber(min0);
        results[1].descriptives.min = stats_form::shownNumber(min1);
        results[0].descriptives.max = stats_form::shownNumber(max0);
        results[1].descriptives.max = stats_form::shownNumber(max1);
    }
    // The average (box 0, 1) or median (box 2, 3) shown.
    void showAverage(int box, const char* text) {
        // The remainder picks the field and the half picks the statistic: box 3 is the median of
        // field 1.
        stats_form::FieldResults& r = results[box % 2];
        (box < 2 ? r.descriptives.mean : r.medians.median) = stats_form::shownNumber(text);
    }
    void draw(const std::string& path, std::int16_t k, double scale) {
        Histograms(f, test::fieldRecords(path, k), k, scale, results);
    }

    // A field of yields, with a constraint value per yield when given.
    std::string field(const std::vector<double>& yields, const std::vector<double>& ranges = {}) {
        // YLD and RNG are the number columns 0 and 1 and NOTE is a text column, matching the combo
        // boxes' lists. Rows and texts are filled in step, one of each per yield.
        PointTable t{{"YLD", "RNG"}, {}, {"NOTE"}, {}};
        for (std::size_t i = 0; i < yields.size(); ++i) {
            t.rows.push_back({yields[i], ranges.empty() ? 0.0 : ranges[i]});
            t.texts.push_back({"n" + std::to_string(i)});
        }
        // The counter gives each field its own file name, so a test can write several without
        // overwriting one.
        return files.write("field" + std::to_string(++written), t);
    }

    // Bins are numbered from 1, so element 0 is left out; the end iterator is exclusive, and the
    // sum covers bins 1 to 30.
    float total(int k) const {
        const auto& c = f.state.histogramCounts[k];
        return std::accumulate(c.begin() + 1, c.begin() + 31, 0.0f);
    }

    form_kit::ScriptedDialogs dialogs;
    // Members are built in the order they are declared, so the dialogs have to stand above the
    // form that is constructed with them.
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;
    int written = 0;
    stats_form::BothFields results;
};

struct BinCase {
    const char *low, *high;
    double cell;
    double scale;
    int bin;
};

// The bin is the scaled value's distance from low in whole bin widths, plus 1: 7.5 * 2 = 15 lands
// in bin 16. A value on an edge belongs to the bin above it, except that high itself stays in bin
// 30. In the last case the exact edge of bin 30 is about 16217975.48 and the rounded one about
// 16217975.77, with the cell between them.
TEST_F(HistogramsTest, CountsEachValueInItsBin) {
    const BinCase cases[] = {
        // low 0, high 30: the bin edges fall on whole numbers
        {"0", "30", 14.9999, 1, 15},
        {"0", "30", 15, 1, 16},
        {"0", "30", 0, 1, 1},
        {"0", "30", 30, 1, 30},
        {"0", "30", 0.5, 1, 1},
        {"0", "30", 29.99, 1, 30},
        {"0", "30", 7.5, 2, 16},
        {"0", "30", 1, 1, 2},
        // the width is a single, 16777216 rather than 16777215.7, which moves
        // the edge of bin 30 above this value
        {"0.3", "16777216", 16217975.6, 1, 29},
    };
    // The upper threshold has to lie above the last case's cell of about 16 million, or that value
    // would be left out.
    f.txtUThresh.text = "1E+09";
    for (const BinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " scale " << c.scale);
        setRange(c.low, c.low, c.high, c.high);
        f.state.histogramCounts = {};
        draw(field({c.cell}), 0, c.scale);
        EXPECT_EQ(f.state.histogramCounts[0][c.bin], 1.0f);
        // Together with the bin's own count this shows that the value was not counted in a second
        // bin.
        EXPECT_EQ(total(0), 1.0f);
    }
}

struct RangeCase {
    const char *min0, *min1, *max0, *max1, *lower, *upper;
    const char *histMin, *histMax;
};

// Low is the smaller minimum raised to the lower threshold, high the larger maximum lowered to the
// upper one. Both are shown with one decimal, a blank in place of a plus sign and no zero before
// the point: 1.96 becomes " 2" and -0.44 becomes "-.4".
TEST_F(HistogramsTest, CommonRangeOfBothFieldsCutToTheThresholds) {
    const RangeCase cases[] = {
        {"2.04", "1.96", "50", "48", "0", "99999", " 2", " 50"},
        {"1.96", "2.04", "48", "50", "0", "99999", " 2", " 50"},
        {"2.04", "1.96", "50", "48", "5", "99999", " 5", " 50"},
        {"2.04", "1.96", "50", "48", "0", "40", " 2", " 40"},
        {"1", "2", "10", "12.34", "0", "99999", " 1", " 12.3"},
        {"-0.44", "0.3", "0.46", "0.2", "-99", "99999", "-.4", " .5"},
    };
    const std::string path = field({5});
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min0 << " " << c.min1 << " " << c.lower);
        setRange(c.min0, c.min1, c.max0, c.max1);
        f.txtLthresh.text = c.lower;
        f.txtUThresh.text = c.upper;
        // Hidden before each draw, so finding them visible afterwards proves that this draw showed
        // them.
        f.txtHistMin.visible = f.txtHistMax.visible = false;
        draw(path, 0, 1.0);
        EXPECT_EQ(f.txtHistMin.text, c.histMin);
        EXPECT_EQ(f.txtHistMax.text, c.histMax);
        EXPECT_TRUE(f.txtHistMin.visible && f.txtHistMax.visible);
        // The state holds the thresholds in single precision, so the expected value is narrowed
        // the same way before comparing.
        EXPECT_EQ(f.state.lowerThreshold, static_cast<float>(std::stod(c.lower)));
        EXPECT_EQ(f.state.upperThreshold, static_cast<float>(std::stod(c.upper)));
    }
}

// The threshold cuts the range to 3 to 9, which makes a bin 0.2 wide: 6 lies 15 widths above low
// and goes to bin 16. The values 1 and 2.99 are dropped, not gathered in bin 1.
TEST_F(HistogramsTest, ValuesOutsideTheThresholdsAreNotCounted) {
    setRange("1", "1", "9", "9");
    f.txtLthresh.text = "3";
    draw(field({1, 2.99, 3, 6, 9}), 0, 1.0);
    const auto& c = f.state.histogramCounts[0];
    EXPECT_EQ(total(0), 3.0f);
    EXPECT_EQ(c[1], 1.0f);   // 3 = low
    EXPECT_EQ(c[16], 1.0f);  // 6, half way
    EXPECT_EQ(c[30], 1.0f);  // 9 = high
}

TEST_F(HistogramsTest, ConstraintRangeUsesTheRawCellAndIsReadOnlyWhenTicked) {
    const std::string path = field({5, 5, 5, 5}, {1, 2, 5, 6});
    f.state.lowerLimit = 2;
    f.state.upperLimit = 5;
    f.state.rangeColumn = 99;  // no such column: must not be read while unticked
    draw(path, 0, 1.0);
    EXPECT_EQ(total(0), 4.0f);

    // The limits 2 to 5 now apply to the RNG column, so the rows with 1 and 6 drop out. A total of
    // 2 after the earlier 4 also shows that a draw starts its counts afresh.
    f.chkLimits.value = 1;
    f.state.rangeColumn = 1;
    draw(path, 0, 1.0);
    EXPECT_EQ(total(0), 2.0f);  // both limits inclusive
}

TEST_F(HistogramsTest, DrawsBarsThenMeanThenMedianInTheCountFrame) {
    // Boxes 1 and 3 are the mean and median of the second field, the one drawn here. They differ
    // from the yields' own figures, so the markers must come from the results.
    showAverage(1, "12.5");
    showAverage(3, "10");
    f.cmbSource2.SetListIndex(0);
    draw(field({0, 10, 10, 30}), 1, 1.0);

    const form_kit::PictureBox& pic = f.picHist[1];
    EXPECT_EQ(f.state.sourceColumn, 0);
    // Across, the range is mapped to 0 to 1; upwards, the unit is the count, with a highest bin of
    // 2. Both get a margin of 3 %, and top is the larger number because counts grow upwards.
    EXPECT_DOUBLE_EQ(pic.frame().left, -0.03);
    EXPECT_DOUBLE_EQ(pic.frame().right, 1.03);
    EXPECT_DOUBLE_EQ(pic.frame().top, 1.03 * 2);
    EXPECT_DOUBLE_EQ(pic.frame().bottom, -0.03 * 2);

    const auto& cmds = pic.commands();
    // Two commands for each of the 30 bars and one for each of the two markers. This must be an
    // assertion that stops the test, since the indexes below reach 61.
    ASSERT_EQ(cmds.size(), 62u);
    for (int b = 1; b <= 30; ++b) {
        SCOPED_TRACE(b);
        const float count = f.state.histogramCounts[1][b];
        EXPECT_EQ(count, b == 1 || b == 30 ? 1.0f : b == 11 ? 2.0f : 0.0f);
        // Bar b has its fill at 2 * (b - 1) and its outline right after, so the outline is drawn
        // over the fill: bar 11 uses commands 20 and 21.
        const form_kit::DrawCommand& fill = cmds[2 * (b - 1)];
        const form_kit::DrawCommand& edge = cmds[2 * (b - 1) + 1];
        EXPECT_EQ(fill.kind, DrawKind::FilledBox);
        EXPECT_EQ(fill.color, rgb(255, 0, 0));
        EXPECT_EQ(edge.kind, DrawKind::OutlineBox);
        EXPECT_EQ(edge.color, rgb(200, 0, 0));
        for (const form_kit::DrawCommand* c : {&fill, &edge}) {
            EXPECT_DOUBLE_EQ(c->x1, (b - 1) / 30.0);
            EXPECT_DOUBLE_EQ(c->x2, b / 30.0);
            EXPECT_EQ(c->y1, 0);
            EXPECT_EQ(c->y2, count);
        }
    }
    const form_kit::DrawCommand& mean = cmds[60];
    const form_kit::DrawCommand& median = cmds[61];
    EXPECT_EQ(mean.kind, DrawKind::FilledBox);
    EXPECT_EQ(mean.color, rgb(0, 0, 0));
    // A marker is a thin box centred on its value's place in the range, here 12.5 / 30, and it
    // reaches the top of the frame.
    EXPECT_DOUBLE_EQ((mean.x1 + mean.x2) / 2, 12.5 / 30);
    EXPECT_DOUBLE_EQ(mean.x2 - mean.x1, 0.004);
    EXPECT_DOUBLE_EQ(mean.y2, 1.03 * 2);
    EXPECT_EQ(median.kind, DrawKind::FilledBox);
    EXPECT_EQ(median.color, rgb(0, 0, 255));
    EXPECT_DOUBLE_EQ((median.x1 + median.x2) / 2, 10.0 / 30);
    EXPECT_EQ(f.state.histogramCounts[0], f.state.histogramCounts[2]);  // other fields untouched
}

TEST_F(HistogramsTest, DegenerateRangesDrawFiniteCharts) {
    // An infinite or NaN coordinate is what a division by a zero range or a zero highest count
    // would leave in the commands.
    auto allFinite = [&](const form_kit::PictureBox& pic) {
        for (const auto& c : pic.commands())
            if (!std::isfinite(c.x1) || !std::isfinite(c.x2) || !std::isfinite(c.y1) || !std::isfinite(c.y2))
                return false;
        return true;
    };
    // high == low: every value at low goes to bin 1, the markers stand at 0.
    setRange("7", "7", "7", "7");
    showAverage(0, "7");
    showAverage(2, "7");
    draw(field({7, 7, 7}), 0, 1.0);
    EXPECT_EQ(f.state.histogramCounts[0][1], 3.0f);
    EXPECT_EQ(total(0), 3.0f);
    EXPECT_TRUE(allFinite(f.picHist[0]));
    // Command 60 is the mean, the first after the bars; its centre is at 0 and half its width of
    // 0.004 lies to the left.
    EXPECT_DOUBLE_EQ(f.picHist[0].commands()[60].x1, -0.002);

    // Nothing counted: the frame spans a count of 1.
    setRange("0", "0", "30", "30");
    // Both yields lie below this threshold, so no bin is filled and the highest count is 0; a
    // frame scaled by that would have no height.
    f.txtLthresh.text = "100";
    draw(field({5, 6}), 0, 1.0);
    EXPECT_EQ(total(0), 0.0f);
    EXPECT_DOUBLE_EQ(f.picHist[0].frame().top, 1.03);
    EXPECT_DOUBLE_EQ(f.picHist[0].frame().bottom, -0.03);
    EXPECT_TRUE(allFinite(f.picHist[0]));
}

TEST_F(HistogramsTest, UnreadableFieldEndsWithAMessageNamingIt) {
    // The inner catch checks the message and throws again, so the outer macro still sees the
    // exception and checks its type. Field index 1 has to be named "Field 2", as users count from
    // one.
    EXPECT_THROW(
        {
            try {
                // The run opens the field's records once for every stage.
                map::Shapefile records;
                stats_form::openFieldRecords(f.state, records, "/nonexistent/field.shp", 1);
            } catch (const form_kit::ActionFailure& e) {
                EXPECT_NE(std::string(e.what()).find("Field 2"), std::string::npos) << e.what();
                throw;
            }
        },
        form_kit::ActionFailure);

    f.cmbSource.SetListIndex(2);  // the text column
    EXPECT_THROW(draw(field({1, 2}), 0, 1.0), form_kit::ActionFailure);
}

}  // namespace
}  // namespace tarvel::charts
