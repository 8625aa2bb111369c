// "Compare Layers" on the form: the offer its dialog gets, the layers it
// adds with their legend entries and the summary, the failures that end
// with a message and no layer, and the summary in a saved layer.
#include <gdal.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "forms/map_viewer/compare_defaults.h"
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
    EXPECT_EQ(offer.layers[0].columns, (std::vector<std::string>{"YIELD"}));  // numeric only
    EXPECT_EQ(offer.layers[0].fields, (std::vector<int>{1}));
    EXPECT_EQ(offer.order, (std::vector<int>{1, 0}));  // A: a.shp, added first
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"b / a − 1", "b − a (YIELD)", "b.shp", "a.shp"}));
    ASSERT_TRUE(form.lastDifference);
    EXPECT_NEAR(form.lastDifference->mean, 10, 1e-6);
    EXPECT_NEAR(form.lastDifference->sd, 0, 1e-6);
    EXPECT_EQ(form.lastDifference->shareBHigher, 1.0);
    EXPECT_FALSE(form.lastDifference->kriged);
    EXPECT_EQ(form.lblComparison.caption.rfind("b − a (YIELD): mean 10, SD 0 over ", 0), 0u)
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
    EXPECT_EQ(form.lvLegend.items[0].text, "b − a significant");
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
    EXPECT_EQ(form.lvLegend.items[0].text, "stability (YIELD)");
    ASSERT_TRUE(form.lastStability);
    EXPECT_EQ(form.lastStability->layers, 3u);
    EXPECT_EQ(form.lastStability->cvThreshold, 20);
    EXPECT_EQ(form.compareCvThreshold, "20");  // offered again next time
    // The class layer's legend rows: its three classes, each in its colour.
    const std::vector<LegendRow> rows = legendRows(form, form.lvLegend.items[0].tag);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "high, stable");
    EXPECT_EQ(rows[1].text, "low, stable");
    EXPECT_EQ(rows[2].text, "unstable");
    EXPECT_EQ(rows[3].text, "no value");
    EXPECT_TRUE(rows[3].colors.empty());  // not drawn: an empty swatch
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
    ASSERT_EQ(legendTexts(), (std::vector<std::string>{"b / a − 1", "b − a (YIELD)", "b.shp", "a.shp"}));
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

// The "Block Size" box: offered again, empty the cell; a kriged layer saved
// with its standard errors as the second band, one that is not with one band.
TEST_F(CompareLayersForm, TheBlockSizeBoxReachesTheKrigingAndTheErrorsAreSaved) {
    const int a = add(field("a.shp", 500000, 5000000, 0));
    const int b = add(field("b.shp", 500000, 5000000, 10));
    struct Case {
        std::string box;
        const char* metadata;
        int bands;
    };
    const Case cases[] = {{"", "4", 2}, {"12", "12", 2}, {"0", "0", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        CompareChoice c;
        c.handles = {a, b};
        c.columns = {1, 1};
        c.method = 2;
        c.cellSize = "4";
        c.blockSize = k.box;
        prompts.compareAnswers = {c};
        cmdCompareLayers_Click(form);
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
        EXPECT_EQ(form.compareBlockSize, k.box);
        const std::string tif = dir.file("sig" + k.box + ".tif");
        lvLegend_ItemClick(form, 1);  // "significant"
        dialogs.saveAnswers = {tif};
        cmdSaveLayer_Click(form);
        GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        EXPECT_STREQ(GDALGetMetadataItem(ds, "TARVEL_BLOCK_SIZE", nullptr), k.metadata);
        ASSERT_EQ(GDALGetRasterCount(ds), k.bands);
        EXPECT_STREQ(GDALGetDescription(GDALGetRasterBand(ds, 2)), "standard error");
        GDALClose(ds);
    }
    ASSERT_FALSE(prompts.compareOffers.empty());
    EXPECT_EQ(prompts.compareOffers.back().blockSize, "12");  // the box as last typed

    // Not a size: the message, no layer.
    const int before = form.lvLegend.count();
    CompareChoice bad;
    bad.handles = {a, b};
    bad.columns = {1, 1};
    bad.method = 2;
    bad.blockSize = "-3";
    prompts.compareAnswers = {bad};
    cmdCompareLayers_Click(form);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("block size"), std::string::npos) << dialogs.messages[0];
    EXPECT_EQ(form.lvLegend.count(), before);

    // Without kriging: the saved difference has one band.
    compare({a, b}, 3);
    const std::string plain = dir.file("plain.tif");
    lvLegend_ItemClick(form, 1);
    dialogs.saveAnswers = {plain};
    cmdSaveLayer_Click(form);
    GDALDatasetH ds = GDALOpen(plain.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(GDALGetRasterCount(ds), 1);
    GDALClose(ds);
}

// Two years of one field as a user has them: a record number, a text
// column and the yield; 2023 is 2022 plus `shift`. `hole`: no records in
// the square from 40 m to 80 m of the field.
std::string yearField(test::TempDir& dir, const std::string& name, double shift, bool hole = false,
                      const std::vector<test::ColumnSpec>& columns = {{"OBJ_ID", OFTInteger, 8, 0},
                                                                      {"TIME", OFTString, 12, 0},
                                                                      {"YLD_VOL_DR", OFTReal, 16, 6}}) {
    std::vector<test::Row> rows;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) {
            if (hole && i >= 10 && i <= 20 && j >= 10 && j <= 20) continue;
            test::Row r{"POINT (" + num(500000 + 4.0 * i) + " " + num(5000000 + 4.0 * j) + ")", {}};
            for (const test::ColumnSpec& c : columns)
                // A cleaned log's records all kept (TV_KEEP 1, no reason).
                r.cells.push_back(c.name == "TV_KEEP"     ? std::string("1")
                                  : c.name == "TV_REASON" ? std::string()
                                  : c.type == OFTString   ? std::string("12:00")
                                  : c.type == OFTInteger
                                      ? std::to_string(j * 30 + i)
                                      : num(100 + shift + 0.4 * i + (c.name == "TV_YIELD" ? 1000 : 0)));
            rows.push_back(std::move(r));
        }
    const std::string p = test::writeShapefile(dir.file(name), wkbPoint, columns, rows);
    std::ofstream(std::filesystem::path(p).replace_extension(".prj"))
        << map::CoordinateSystem::fromEpsg(32632).wkt();
    return p;
}

TEST_F(CompareLayersForm, WithNoColumnChosenTheLaterYearLessTheEarlierOnTheYieldColumn) {
    const int y2022 = add(yearField(dir, "2022.shp", 0));
    const int y2023 = add(yearField(dir, "2023.shp", 7.5));
    // What the dialog is offered: A the layer added first, the numeric
    // columns only, the yield column first.
    CompareChoice c;
    c.handles = {y2022, y2023};
    c.columns = {-1, -1};  // none chosen (tarvel-map without --compare-columns)
    c.method = 3;
    c.cellSize = "4";
    prompts.compareAnswers = {c};
    cmdCompareLayers_Click(form);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    const CompareOffer& offer = prompts.compareOffers.at(0);
    ASSERT_EQ(offer.order.size(), 2u);
    const CompareOffer::Layer& a = offer.layers[static_cast<std::size_t>(offer.order[0])];
    const CompareOffer::Layer& b = offer.layers[static_cast<std::size_t>(offer.order[1])];
    EXPECT_EQ(a.handle, y2022);
    EXPECT_EQ(b.handle, y2023);
    EXPECT_EQ(a.columns, (std::vector<std::string>{"OBJ_ID", "YLD_VOL_DR"}));
    EXPECT_EQ(a.columns.at(static_cast<std::size_t>(a.column)), "YLD_VOL_DR");
    EXPECT_EQ(b.columns.at(static_cast<std::size_t>(b.column)), "YLD_VOL_DR");
    // B − A is 2023 − 2022 of the yield: the known shift.
    ASSERT_TRUE(form.lastDifference);
    EXPECT_NEAR(form.lastDifference->mean, 7.5, 1e-6);
    EXPECT_EQ(form.lastDifference->shareBHigher, 1.0);
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"2023 / 2022 − 1", "2023 − 2022 (YLD_VOL_DR)",
                                                       "2023.shp", "2022.shp"}));
    EXPECT_EQ(form.lblComparison.caption.rfind("2023 − 2022 (YLD_VOL_DR): mean 7.5, SD 0 over ", 0), 0u)
        << form.lblComparison.caption;
}

TEST_F(CompareLayersForm, EachLayersDefaultColumnAndTheOthersFollowA) {
    using Columns = std::vector<test::ColumnSpec>;
    const Columns cleaned{{"OBJ_ID", OFTInteger, 8, 0},
                          {"YLD_VOL_DR", OFTReal, 16, 6},
                          {"TV_KEEP", OFTInteger, 1, 0},
                          {"TV_REASON", OFTString, 12, 0},
                          {"TV_YIELD", OFTReal, 16, 6}};
    const Columns plain{{"OBJ_ID", OFTInteger, 8, 0},
                        {"TIME", OFTString, 12, 0},
                        {"MASS", OFTReal, 16, 6},
                        {"FLOW", OFTReal, 16, 6}};
    const Columns twoYields{{"OBJ_ID", OFTInteger, 8, 0}, {"TV_YIELD", OFTReal, 16, 6}};
    const int clean = add(yearField(dir, "clean.shp", 0, false, cleaned));
    const int bare = add(yearField(dir, "bare.shp", 0, false, plain));
    const int other = add(yearField(dir, "other.shp", 0, false, twoYields));
    struct Case {
        int handle;
        std::string column;
    };
    const Case own[] = {
        {clean, "TV_YIELD"},  // a cleaned log: its cleaned yield
        {bare, "OBJ_ID"},     // no yield name, not coloured: the first numeric column
        {other, "TV_YIELD"},
    };
    auto nameOf = [&](int handle, int column) {
        return column < 0 ? std::string() : form.Map1.GetObject(handle)->FieldByIndex(column)->name;
    };
    for (const Case& k : own) EXPECT_EQ(nameOf(k.handle, ownDefaultColumn(form, k.handle)), k.column);
    // Coloured by FLOW: that column.
    lvLegend_ItemClick(form, 2);  // bare.shp
    prompts.continueChoices = {3};
    btnColorLayer_Click(form);
    prompts.continueChoices.clear();
    ASSERT_TRUE(form.Map1.layer(bare)->appliedScheme);
    EXPECT_EQ(nameOf(bare, ownDefaultColumn(form, bare)), "FLOW");
    // After A the layers take A's column where they have it, else their own.
    const std::vector<int> columns = defaultColumns(form, {clean, other, bare});
    EXPECT_EQ(nameOf(clean, columns[0]), "TV_YIELD");
    EXPECT_EQ(nameOf(other, columns[1]), "TV_YIELD");
    EXPECT_EQ(nameOf(bare, columns[2]), "FLOW");
    EXPECT_EQ(nameOf(other, defaultColumns(form, {bare, other})[1]), "TV_YIELD");
    EXPECT_EQ(inOrderAdded({other, clean, bare}), (std::vector<int>{clean, bare, other}));
}

TEST_F(CompareLayersForm, CellsWithoutAValueAreNotDrawnAndHaveALegendRow) {
    const int y2022 = add(yearField(dir, "2022.shp", 0));
    const int y2023 = add(yearField(dir, "2023.shp", 2, true));
    CompareChoice c;
    c.handles = {y2022, y2023};
    c.columns = {-1, -1};
    c.method = 3;
    c.cellSize = "4";
    c.radius = "5";  // reaches no cell in the middle of the hole
    c.colourRange = "4";
    prompts.compareAnswers = {c};
    cmdCompareLayers_Click(form);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(form.compareColourRange, "4");  // offered again next time
    const int diff = form.lvLegend.items[1].tag;
    const GridLayer& g = form.gridLayers.at(diff);
    const map::Layer* layer = form.Map1.layer(diff);
    ASSERT_TRUE(layer && layer->image && layer->image->noDataColor);
    std::size_t holes = 0;
    for (std::size_t i = 0; i < g.surface->values.size(); ++i) {
        const bool drawn = layer->image->pixels[i] != *layer->image->noDataColor;
        EXPECT_EQ(drawn, g.surface->hasValue(i)) << i;
        holes += !drawn;
    }
    EXPECT_GT(holes, 4u);
    // The ramp reaches ±4, the range given; the last row says what is not drawn.
    const std::vector<LegendRow> rows = legendRows(form, diff);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().text, "≤ -4 bu/ac");  // the unit of YLD_VOL_DR
    EXPECT_EQ(rows[4].text, "≥ 4 bu/ac");
    EXPECT_EQ(rows.back().text, "no value");
    EXPECT_TRUE(rows.back().colors.empty());
}

// The unit a column's name carries reaches the legend of the difference.
TEST_F(CompareLayersForm, TheColumnsUnitIsInTheLegend) {
    const std::vector<test::ColumnSpec> perHectare{{"YIELD_T_HA", OFTReal, 16, 6}};
    const int a = add(yearField(dir, "2022.shp", 0, false, perHectare));
    const int b = add(yearField(dir, "2023.shp", 1, false, perHectare));
    CompareChoice c;
    c.handles = {a, b};
    c.columns = {-1, -1};
    c.method = 3;
    c.cellSize = "4";
    prompts.compareAnswers = {c};
    cmdCompareLayers_Click(form);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(form.lvLegend.items[1].text, "2023 − 2022 (YIELD_T_HA)");
    const std::vector<LegendRow> rows = legendRows(form, form.lvLegend.items[1].tag);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows.front().text.find(" t/ha"), std::string::npos) << rows.front().text;
    // A cleaned log's TV_YIELD has the unit of the yield it was cleaned from.
    const std::vector<test::ColumnSpec> cleaned{{"YLD_VOL_DR", OFTReal, 16, 6},
                                                {"TV_KEEP", OFTInteger, 1, 0},
                                                {"TV_REASON", OFTString, 12, 0},
                                                {"TV_YIELD", OFTReal, 16, 6}};
    const int log = add(yearField(dir, "c.shp", 0, false, cleaned));
    EXPECT_EQ(unitOfColumn(form, log, 3), "bu/ac");
    EXPECT_EQ(unitOfColumn(form, log, 0), "bu/ac");
    EXPECT_EQ(unitOfColumn(form, a, 0), "t/ha");
    EXPECT_EQ(unitOfColumn(form, log, 2), "");
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
