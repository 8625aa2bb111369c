// "Compare Layers" on the form: the offer its dialog gets, the layers it
// adds with their legend entries and the summary, the failures that end
// with a message and no layer, and the summary in a saved layer.
#include <gdal.h>

#include <charconv>
#include <cmath>

#include "forms/map_viewer/legend_rows.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

std::string num(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

class CompareLayersForm : public Viewer {
protected:
    CompareLayersForm() { GDALAllRegister(); }

    // 30 x 30 points 4 m apart from (x0, y0); Y = 100 + add + x offset / 10.
    std::string field(const std::string& name, double x0, double y0, double add, int epsg = 32632) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i)
                rows.push_back({"POINT (" + num(x0 + 4.0 * i) + " " + num(y0 + 4.0 * j) + ")",
                                {"p", num(100 + add + 0.4 * i)}});
        const std::string p = test::writeShapefile(
            dir.file(name), wkbPoint, {{"NAME", OFTString, 8, 0}, {"YIELD", OFTReal, 16, 6}}, rows);
        if (epsg) writePrj(p, epsg);
        return p;
    }

    // "Compare Layers" answered with the given handles, column 1 of each.
    void compare(const std::vector<int>& handles, int method = 3, const std::string& cv = "30") {
        CompareChoice c;
        c.handles = handles;
        c.columns.assign(handles.size(), 1);
        c.method = method;
        c.cellSize = "4";
        c.cvThreshold = cv;
        prompts.compareAnswers = {c};
        cmdCompareLayers_Click(form);
    }
};

TEST_F(CompareLayersForm, TwoLayersAddTheDifferenceAndItsRelativeWithTheSummary) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    compare({a, b});
    ASSERT_EQ(prompts.compareOffers.size(), 1u);
    const CompareOffer& offer = prompts.compareOffers[0];
    ASSERT_EQ(offer.layers.size(), 2u);
    EXPECT_EQ(offer.layers[0].name, "b.shp");  // as the legend lists them, top first
    EXPECT_EQ(offer.layers[0].columns, (std::vector<std::string>{"NAME", "YIELD"}));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"B / A − 1", "B − A", "b.shp", "a.shp"}));
    ASSERT_TRUE(form.lastDifference);
    EXPECT_NEAR(form.lastDifference->mean, 10, 1e-6);
    EXPECT_NEAR(form.lastDifference->sd, 0, 1e-6);
    EXPECT_EQ(form.lastDifference->shareBHigher, 1.0);
    EXPECT_FALSE(form.lastDifference->kriged);
    EXPECT_EQ(form.lblComparison.caption.rfind("B − A: mean 10, SD 0 over ", 0), 0u)
        << form.lblComparison.caption;
    // The difference layer is a grid layer whose range is the difference.
    const GridLayer& diff = form.gridLayers.at(form.lvLegend.items[1].tag);
    EXPECT_NEAR(diff.minimum, 10, 1e-6);
    EXPECT_NEAR(diff.maximum, 10, 1e-6);

    // Saved, the layer carries the summary.
    const std::string tif = dir.file("diff.tif");
    lvLegend_ItemClick(form, 2);
    dialogs.saveAnswers = {tif};
    cmdSaveLayer_Click(form);
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    const char* mean = GDALGetMetadataItem(ds, "TARVEL_DIFFERENCE_MEAN", nullptr);
    ASSERT_NE(mean, nullptr);
    EXPECT_NEAR(leadingNumber(mean), 10, 1e-6);
    EXPECT_STREQ(GDALGetMetadataItem(ds, "TARVEL_COMPARE_B", nullptr), "b.shp YIELD");
    GDALClose(ds);
}

TEST_F(CompareLayersForm, KrigingAddsTheSignificantCells) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    compare({a, b}, 2);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    ASSERT_EQ(form.lvLegend.count(), 5);
    EXPECT_EQ(form.lvLegend.items[0].text, "significant");
    ASSERT_TRUE(form.lastDifference && form.lastDifference->kriged);
    // Values without noise: the kriging error is tiny, the shift of 10 everywhere significant.
    EXPECT_GT(form.lastDifference->shareSigHigher, 0.95);
    EXPECT_EQ(form.lastDifference->shareSigLower, 0);
}

TEST_F(CompareLayersForm, ThreeLayersGiveTheStabilityLayers) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    const int c = add(field("c.shp", 500000, 5000000, 20));
    compare({a, b, c}, 1, "20");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    ASSERT_EQ(form.lvLegend.count(), 6);
    EXPECT_EQ(form.lvLegend.items[0].text, "stability");
    ASSERT_TRUE(form.lastStability);
    EXPECT_EQ(form.lastStability->layers, 3u);
    EXPECT_EQ(form.lastStability->cvThreshold, 20);
    EXPECT_EQ(form.compareCvThreshold, "20");  // offered again next time
    // The class layer's legend rows: its three classes, each in its colour.
    const std::vector<LegendRow> rows = legendRows(form, form.lvLegend.items[0].tag);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "high, stable");
    EXPECT_EQ(rows[1].text, "low, stable");
    EXPECT_EQ(rows[2].text, "unstable");
    EXPECT_NE(rows[0].colors, rows[2].colors);
    // Patterns alike in every year: all stable, high in the east, low in the west.
    EXPECT_EQ(form.lastStability->shareUnstable, 0);
    EXPECT_GT(form.lastStability->shareHighStable, 0.3);
    EXPECT_GT(form.lastStability->shareLowStable, 0.3);
}

TEST_F(CompareLayersForm, LayersOfOneNameAreOfferedWithTheirHandles) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int again = add(field("a.shp", 500000, 5000000, 10));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    compare({a, again});
    ASSERT_EQ(prompts.compareOffers.size(), 1u);
    std::vector<std::string> names;
    for (const CompareOffer::Layer& l : prompts.compareOffers[0].layers) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.shp", "a.shp (handle " + std::to_string(again) + ")",
                                               "a.shp (handle " + std::to_string(a) + ")"}));
    EXPECT_EQ(prompts.compareOffers[0].layers[0].handle, b);
    EXPECT_EQ(form.Map1.LayerName(a), "a.shp");  // the layer keeps its name
}

TEST_F(CompareLayersForm, TheSummaryGoesWithTheLastOfItsLayers) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    compare({a, b});
    ASSERT_EQ(legendTexts(), (std::vector<std::string>{"B / A − 1", "B − A", "b.shp", "a.shp"}));
    // One of its two layers removed: the summary still describes the other.
    lvLegend_ItemClick(form, 1);
    cmdRemoveLayer_Click(form);
    EXPECT_TRUE(form.lastDifference);
    EXPECT_FALSE(form.lblComparison.caption.empty());
    // Removing a compared field keeps it too.
    lvLegend_ItemClick(form, 2);
    cmdRemoveLayer_Click(form);
    EXPECT_TRUE(form.lastDifference);
    // The last one removed: no summary of layers no longer on the map.
    lvLegend_ItemClick(form, 1);
    cmdRemoveLayer_Click(form);
    ASSERT_EQ(legendTexts(), (std::vector<std::string>{"a.shp"}));
    EXPECT_FALSE(form.lastDifference);
    EXPECT_EQ(form.lblComparison.caption, "");

    // "Clear All Layers" after a stability comparison drops its summary.
    const int c = add(field("c.shp", 500000, 5000000, 10));
    const int d = add(field("d.shp", 500000, 5000000, 20));
    compare({form.lvLegend.items[2].tag, c, d}, 1);
    ASSERT_TRUE(form.lastStability);
    cmdClearLayers_Click(form);
    EXPECT_FALSE(form.lastStability);
    EXPECT_EQ(form.lblComparison.caption, "");
}

TEST_F(CompareLayersForm, FailuresShowTheirMessageAndAddNoLayer) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int far = add(field("far.shp", 510000, 5010000, 0));
    const int bare = add(field("bare.shp", 500000, 5000000, 0, 0));
    struct Case {
        std::vector<int> handles;
        std::string message;
    };
    const Case cases[] = {
        {{a, far}, "The layers do not overlap."},
        {{a, bare}, "bare.shp has no coordinate system; the layers cannot be put on one grid."},
        {{a}, "Choose at least two layers to compare."},
    };
    for (const Case& k : cases) {
        dialogs.messages.clear();
        compare(k.handles);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], k.message);
        EXPECT_EQ(form.lvLegend.count(), 3);
        EXPECT_EQ(form.Map1.NumLayers(), 3);
        EXPECT_FALSE(form.lastDifference);
    }
    // Cancelled: nothing, no message.
    dialogs.messages.clear();
    prompts.compareAnswers.clear();
    cmdCompareLayers_Click(form);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form.lvLegend.count(), 3);
}

TEST_F(CompareLayersForm, FewerThanThreePointsWithANumberEndsAsForContours) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    std::vector<test::Row> rows = {{"POINT (500000 5000000)", {"p", "1"}},
                                   {"POINT (500010 5000010)", {"p", "2"}}};
    const std::string two = test::writeShapefile(
        dir.file("two.shp"), wkbPoint, {{"NAME", OFTString, 8, 0}, {"YIELD", OFTReal, 16, 6}}, rows);
    writePrj(two, 32632);
    const int b = add(two);
    compare({a, b});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The column \"YIELD\" of two.shp has fewer than 3 shapes with a number.");
    EXPECT_EQ(form.lvLegend.count(), 2);
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
