// The legend's class rows, the status line's readout and its hints, and the
// nearest-point index behind the value under the pointer.
#include <algorithm>
#include <cmath>
#include <random>

#include "forms/map_viewer/legend_rows.h"
#include "forms/map_viewer/nearest_point.h"
#include "forms/map_viewer/status_line.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

// The plain scan in the loop is the reference. The index must return the same position in pts, not
// merely a point equally near, and -1 when nothing lies within reach.
TEST(NearestPointIndex, FindsWhatASearchOfEveryPointFinds) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0, 100);
    std::vector<map::Point> pts;
    for (int i = 0; i < 5000; ++i) pts.push_back({u(gen), u(gen) * 0.3});  // a field longer than wide
    pts.push_back(pts[10]);                                                // the same place twice
    pts.push_back({NAN, 5});                                               // no place
    const NearestPointIndex index(pts);
    for (int q = 0; q < 400; ++q) {
        // Queries run from -10 to 110 in x and -5 to 45 in y over points within 0 to 100 by 0 to
        // 30, so some start outside the field. The reach of 1000 takes in the whole field from
        // there, while the small ones may find nothing.
        const map::Point p{u(gen) * 1.2 - 10, u(gen) * 0.5 - 5};
        for (const double reach : {0.5, 3.0, 1000.0}) {
            long best = -1;
            double bestD = reach * reach;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const double d = (pts[i].x - p.x) * (pts[i].x - p.x) + (pts[i].y - p.y) * (pts[i].y - p.y);
                // The strict comparison keeps the first of several equally near points. The second
                // half lets a point exactly at the reach count while nothing has been found yet.
                // For the NAN point both comparisons are false, so it can never win.
                if (d < bestD || (d == bestD && best < 0)) best = static_cast<long>(i), bestD = d;
            }
            ASSERT_EQ(index.nearest(p, reach), best) << p.x << " " << p.y << " within " << reach;
        }
    }
    // The copy of this point sits at position 5000. A reach of 0 must still accept a distance of
    // 0.
    EXPECT_EQ(index.nearest(pts[10], 0), 10);  // of two at one place the first
    const std::vector<map::Point> none;
    EXPECT_EQ(NearestPointIndex(none).nearest({1, 1}, 10), -1);
}

// Each test starts with one layer of eight points, its handle in a, already active but not yet
// coloured.
class LegendAndStatus : public Viewer {
protected:
    LegendAndStatus() {
        a = add(points("a.shp", {10, 20, 30, 40, 50, 60, 70, 80}));
        // The click counts legend rows from 1, so this is items[0], the layer just added.
        lvLegend_ItemClick(form, 1);
    }
    int a = -1;
};

TEST_F(LegendAndStatus, BreaksGiveASwatchAndRangePerClassAGradientOneStripAndPlainLayersNone) {
    EXPECT_TRUE(legendRows(form, a).empty());
    // The column answer has to be queued before the click, because the handler asks for it while
    // it runs. 0 is the column V.
    prompts.continueChoices = {0};
    cmdColorBreaks_Click(form);
    const std::vector<LegendRow> breaks = legendRows(form, a);
    ASSERT_EQ(breaks.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(breaks[i].kind, LegendRow::Kind::Swatch);
        EXPECT_EQ(breaks[i].colors, std::vector<Rgb>{form.cmdBreakColor[i].backColor});
        // The expected limits are read back from the form's own boxes, so the rows must agree with
        // what the user sees there.
        EXPECT_EQ(breaks[i].low, leadingNumber(form.txtBreakColorLow[i].text));
        EXPECT_EQ(breaks[i].high, leadingNumber(form.txtBreakColorHigh[i].text));
    }
    EXPECT_EQ(breaks[0].text, "10 \u2013 20");  // 10 .. 80 in seven steps of 10
    EXPECT_EQ(breaks[6].text, "70 \u2013 80");

    // Colouring the same layer again replaces its breaks: one strip from 10 to 80 remains instead
    // of seven swatches.
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    const std::vector<LegendRow> gradient = legendRows(form, a);
    ASSERT_EQ(gradient.size(), 1u);
    EXPECT_EQ(gradient[0].kind, LegendRow::Kind::Strip);
    EXPECT_EQ(gradient[0].colors, (std::vector<Rgb>{kStartGradMinColor, kStartGradMaxColor}));
    EXPECT_EQ(gradient[0].text, "10 \u2013 80");
    // A handle that belongs to no layer gives no rows.
    EXPECT_TRUE(legendRows(form, a + 100).empty());
}

TEST_F(LegendAndStatus, HintsSayWhatAnOperationFoundNothingToActOn) {
    form.lvLegend.selected = -1;
    runWithHints(form, Needs::ActiveLayer, [&] { cmdZoomToLayer_Click(form); });
    EXPECT_EQ(form.lblStatusHint.caption, "Select a layer in the legend first.");
    // This click is not wrapped in runWithHints, so selecting a layer must clear the hint by
    // itself.
    lvLegend_ItemClick(form, 1);
    EXPECT_EQ(form.lblStatusHint.caption, "") << "the hint goes once a layer is selected";
    runWithHints(form, Needs::ActiveLayer, [&] { cmdZoomToLayer_Click(form); });
    EXPECT_EQ(form.lblStatusHint.caption, "");

    // A field far from the one shown is added outside the view.
    std::vector<std::vector<std::optional<std::string>>> cells = {{"1"}, {"2"}};
    std::vector<test::Row> far = test::pointRows(cells);
    // Both points get the same place, so the layer's extent is a single point far from the first
    // field.
    for (test::Row& r : far) r.wkt = "POINT (100000 100000)";
    const std::string farFile =
        test::writeShapefile(dir.file("far.shp"), wkbPoint, {{"V", OFTReal, 16, 6}}, far);
    dialogs.openAnswers.push_back(farFile);
    runWithHints(form, Needs::Nothing, [&] { cmdAddLayer_Click(form); });
    EXPECT_EQ(form.lblStatusHint.caption, "far.shp lies outside the view: Zoom to Full Extent shows it.");
    // The full extent now takes in both layers, so the next layer added lies inside the view and
    // leaves no hint.
    cmdZoomFull_Click(form);
    dialogs.openAnswers.push_back(points("near.shp", {5}));
    runWithHints(form, Needs::Nothing, [&] { cmdAddLayer_Click(form); });
    EXPECT_EQ(form.lblStatusHint.caption, "");
}

TEST_F(LegendAndStatus, FewerClassesThanRowsAreSaidInTheStatusLine) {
    // Three distinct values, seven quantile classes.
    const int h = add(points("three.shp", {1, 1, 2, 2, 3, 3, 3}));
    lvLegend_ItemClick(form, 1);
    ASSERT_EQ(form.activeHandle(), h);
    // The method is looked up by its text, so the test does not depend on its position in the
    // list. The check after it stops the test before a missing entry could become an index past
    // the end.
    const auto quantile = std::find(form.cmbClasses.items.begin(), form.cmbClasses.items.end(), "Quantile");
    ASSERT_NE(quantile, form.cmbClasses.items.end());
    form.cmbClasses.SetListIndex(static_cast<int>(quantile - form.cmbClasses.items.begin()));
    prompts.continueChoices = {0};
    runWithHints(form, Needs::ActiveLayer, [&] { cmdColorBreaks_Click(form); });
    EXPECT_FALSE(form.breaksNote.empty());
    // The colouring leaves its note on the form, and runWithHints puts that same text in the
    // status line.
    EXPECT_EQ(form.lblStatusHint.caption, form.breaksNote);
    // The next operation with nothing to say clears it.
    runWithHints(form, Needs::ActiveLayer, [&] { cmdZoomToLayer_Click(form); });
    EXPECT_EQ(form.lblStatusHint.caption, "");
}

TEST_F(LegendAndStatus, TheValueUnderThePointerIsThatOfTheColumnLastColouredAtTheNearestShape) {
    PointerReadout readout;
    const map::Point third = form.Map1.view.MapToPixel({2, 4});  // the third point holds 30
    EXPECT_EQ(readout.valueAt(form, third.x, third.y), "");      // nothing coloured yet
    prompts.continueChoices = {0};
    runWithHints(form, Needs::ActiveLayer, [&] { cmdColorBreaks_Click(form); });
    // Colouring is what sets the column to read; the assertion guards the dereference below.
    ASSERT_TRUE(form.statusColumn);
    EXPECT_EQ(form.statusColumn->handle, a);
    // Two pixels right and one up from the point still count as on it; the 200 pixels tried at the
    // end do not.
    EXPECT_EQ(readout.valueAt(form, third.x + 2, third.y - 1), "V = 30");
    const std::string line = readout.text(form, third.x, third.y, 96);
    EXPECT_NE(line.find("x 2.00  y 4.00"), std::string::npos) << line;
    EXPECT_NE(line.find("unknown coordinate system"), std::string::npos) << line;
    EXPECT_NE(line.find("| V = 30"), std::string::npos) << line;
    // Far from every point: no value.
    EXPECT_EQ(readout.valueAt(form, third.x + 200, third.y + 200), "");
}

TEST_F(LegendAndStatus, TheValueFollowsALayerAddedAfterTheOneReadBeforeWasRemoved) {
    // One readout serves the whole test, so anything it keeps from the first layer would show up
    // as a wrong value later, such as 30 instead of 9 at the third point.
    PointerReadout readout;
    const map::Point third = form.Map1.view.MapToPixel({2, 4});
    prompts.continueChoices = {0};
    runWithHints(form, Needs::ActiveLayer, [&] { cmdColorBreaks_Click(form); });
    EXPECT_EQ(readout.valueAt(form, third.x, third.y), "V = 30");
    cmdRemoveLayer_Click(form);
    EXPECT_EQ(readout.valueAt(form, third.x, third.y), "");
    // Fewer points at the same places, other values.
    add(points("b.shp", {7, 8, 9}));
    lvLegend_ItemClick(form, 1);
    prompts.continueChoices = {0};
    runWithHints(form, Needs::ActiveLayer, [&] { cmdColorBreaks_Click(form); });
    // The view has changed with the new layer, so the pixel of the same map point must be worked
    // out again.
    const map::Point nowThird = form.Map1.view.MapToPixel({2, 4});  // the new first layer is shown whole
    EXPECT_EQ(readout.valueAt(form, nowThird.x, nowThird.y), "V = 9");
}

TEST_F(LegendAndStatus, TheScaleIsTheMetresOnTheMapOfAMetreOnTheScreen) {
    // Without a coordinate system map units count as metres: at s pixels a
    // unit a screen pixel (0.0254 / 96 m) shows 1 / s m.
    const double s = form.Map1.view.Scale();
    // With s = 40, for example, a pixel shows 0.025 m of map on about 0.000265 m of screen, a
    // scale of roughly 1 to 94.
    const double expected = (1 / s) / (0.0254 / 96);
    EXPECT_NEAR(mapScaleDenominator(form, 96), expected, expected * 0.005);
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
