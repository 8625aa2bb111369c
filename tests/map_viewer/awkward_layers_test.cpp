// Every operation of the viewer on awkward layers (empty, one point, a
// truncated file, lines and polygons with several parts, texts only) ends
// without a crash, and the legend and the map always agree.
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

// Calls the form's event handlers directly, in the order a user might trigger them, with the
// answers to prompts queued beforehand. The operations act on the selected legend row, so a test
// adds a base layer first and the awkward one after it. The legend runs from the top layer down
// while map positions count from the bottom up, and that mirrored order is checked before and
// after the operations.
class AwkwardLayers : public Viewer {
protected:
    void everyOperation() {
        lvLegend_ItemClick(form, 1);
        // Queued before the two handlers below, as each may wait for a column to be chosen.
        prompts.continueChoices = {0, 0};
        btnColorLayer_Click(form);
        cmdColorBreaks_Click(form);
        cbLayerToLabel_DropDown(form);
        form.cbLayerToLabel.SetListIndex(0);
        cbFieldToUse_DropDown(form);
        form.cbFieldToUse.SetListIndex(0);
        cmdLabel_Click(form);
        // The answers include a negative number and one far beyond the number of shapes in these
        // layers.
        for (const char* answer : {"0", "1", "-5", "32767"}) {
            prompts.inputAnswers = {answer};
            cmdZoomToShape_Click(form);
        }
        cmdZoomToLayer_Click(form);
        cmdZoomFull_Click(form);
        optCursorMode_Click(form, 6);
        form.Map1.MouseDown(0, 0);
        form.Map1.MouseUp(500, 450);
        // Pressed and released on the same pixel, so the drag has no size, unlike the one before
        // it.
        form.Map1.MouseDown(200, 200);
        form.Map1.MouseUp(200, 200);
        form.Map1.MouseWheel(10, 10, 3);
        optCursorMode_Click(form, 7);
        form.Map1.MouseDown(10, 10);
        form.Map1.MouseUp(300, 300);
        // The selected row is the first and has none above it. Moving it down then changes the
        // order, so the legend check that follows sees a rearranged map.
        btnMoveLayerUp_Click(form);
        btnMoveLayerDown_Click(form);
        btnClearLabels_Click(form);
    }
    void expectLegendMatchesMap() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(form.lvLegend.count(), form.Map1.NumLayers());
        for (int k = 0; k < form.lvLegend.count(); ++k) {
            const auto& item = form.lvLegend.items[static_cast<std::size_t>(k)];
            // The tag holds the layer's handle. With two layers, row 0 must be at position 1 and
            // row 1 at position 0.
            EXPECT_EQ(form.Map1.LayerPosition(item.tag), form.Map1.NumLayers() - 1 - k) << item.text;
        }
        const map::Extents e = form.Map1.CurrentExtents();
        for (double v : {e.xMin, e.yMin, e.xMax, e.yMax}) EXPECT_TRUE(std::isfinite(v));
    }
};

TEST_F(AwkwardLayers, EveryOperationOnEachLayer) {
    const std::vector<test::ColumnSpec> cols = {{"V", OFTReal, 10, 3}};
    const std::string truncated = points("cut.shp", {1, 2, 3, 4, 5, 6});
    // A point record takes 28 bytes in a .shp, so cutting 30 removes the sixth record and the end
    // of the fifth, while the header still states the full length.
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) - 30);
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"empty", test::writeShapefile(dir.file("empty.shp"), wkbPoint, cols, {})},
        {"one point", points("one.shp", {5})},
        {"truncated", truncated},
        {"multi-part lines",
         test::writeShapefile(dir.file("lines.shp"), wkbMultiLineString, cols,
                              {{"MULTILINESTRING ((0 0,1 1),(4 4,5 6))", {"1"}}, {"", {"2"}}})},
        {"polygons with holes",
         test::writeShapefile(dir.file("polys.shp"), wkbPolygon, cols,
                              {{"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,3 2,3 3,2 2))", {"7"}},
                               {"POLYGON ((20 20,20 21,21 21,20 20))", {"9"}}})},
        {"texts only", test::writeShapefile(dir.file("texts.shp"), wkbPoint, {{"NAME", OFTString, 8, 0}},
                                            test::pointRows({{"a"}, {"b"}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before removed only its selected layer, so its base layer is still there and
        // has to go first.
        cmdClearLayers_Click(form);
        add(points("base.shp", {1, 2, 3}));
        add(c.path);
        expectLegendMatchesMap();
        everyOperation();
        expectLegendMatchesMap();
        cmdRemoveLayer_Click(form);
        expectLegendMatchesMap();
    }
}

// An image layer (as grids will add) takes part in the legend, order,
// visibility, removal and the layer zoom; the shapefile operations pass it by.
TEST_F(AwkwardLayers, ImageLayerIsPassedByShapefileOperations) {
    add(points("base.shp", {1, 2, 3}));
    map::RgbImage image{2, 2, {1, 2, 3, 4}, {100, 100, 120, 140}, std::nullopt};
    const int h = form.Map1.AddLayer(image, true);
    ASSERT_GE(h, 0);
    // AddLayer on the map makes no legend row, so the test inserts one carrying the handle. Rows
    // count from 1 here, so this becomes items[0], the place of the top layer.
    form.lvLegend.Insert(1, {"grid", {std::to_string(h)}, h, true});
    lvLegend_ItemClick(form, 1);
    btnColorLayer_Click(form);
    cmdColorBreaks_Click(form);
    EXPECT_EQ(prompts.waits, 0) << "no column choice for an image";
    EXPECT_EQ(form.SSTab3.tab, 2);
    cmdZoomToLayer_Click(form);
    const map::Extents e = form.Map1.CurrentExtents();
    // Inequalities, because fitting with the aspect ratio kept can show more than the image's own
    // extents.
    EXPECT_LE(e.xMin, 100);
    EXPECT_GE(e.yMax, 140);
    optCursorMode_Click(form, 6);
    form.Map1.MouseDown(0, 0);
    form.Map1.MouseUp(500, 450);
    cbLayerToLabel_DropDown(form);
    form.cbLayerToLabel.SetListIndex(1);
    cbFieldToUse_DropDown(form);
    EXPECT_TRUE(form.cbFieldToUse.items.empty());
    // Setting the flag changes only the legend; the handler called next carries it over to the
    // map.
    form.lvLegend.items[0].checked = false;
    lvLegend_ItemCheck(form);
    EXPECT_FALSE(form.Map1.layer(h)->visible);
    btnMoveLayerDown_Click(form);
    // With two layers, the image goes from position 1 to the bottom.
    EXPECT_EQ(form.Map1.LayerPosition(h), 0);
    cmdRemoveLayer_Click(form);
    EXPECT_EQ(form.Map1.NumLayers(), 1);
    EXPECT_EQ(form.lvLegend.count(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
