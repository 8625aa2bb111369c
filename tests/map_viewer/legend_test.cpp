// Start-up, adding layers (button and drop), the legend's order and check
// states, Move Up / Down, Remove and Clear All, and the entry click.
#include "damaged_fixtures.h"
#include "fifo_watchdog.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

using LegendTest = Viewer;

// The Viewer constructor has already run Form_Load, so the body only reads what start-up left.
// Option 0 and the map's CursorMode must agree on zoom-in, since the option buttons are how the
// mode is shown and changed.
TEST_F(LegendTest, StartUp) {
    EXPECT_EQ(form.width, 10440);
    EXPECT_EQ(form.caption, "Tarvel Statistics");
    EXPECT_EQ(form.Map1.CursorMode, map::cmZoomIn);
    EXPECT_TRUE(form.optCursorMode[0].value);
    EXPECT_TRUE(form.Map1.SendSelectBoxFinal && form.Map1.SendFileDropped);
    EXPECT_EQ(form.SSTab3.tab, 0);
    EXPECT_EQ(form.lvLegend.columnHeaders, (std::vector<std::string>{"Name", "Handle"}));
    EXPECT_EQ(form.cmdAddLayer.caption, "Add Shapfile");
    EXPECT_FALSE(form.fraFieldToUse.visible);
}

// Relies on add() returning the tag of items[0]: it yields the new layer's handle only because a
// new entry goes on top.
TEST_F(LegendTest, NewLayersGoOnTopWithHandleTagAndCheck) {
    const int a = add(points("north.shp", {1, 2}));
    // Upper-case names pass the name test.
    const std::filesystem::path south = points("south.shp", {3});
    // The three parts are renamed together, so the set still belongs to one layer and only the
    // case of its extensions differs. `south` itself keeps the old .shp path, hence the
    // replace_extension in the add below.
    for (const auto& [lower, upper] : {std::pair{".shp", ".SHP"}, {".shx", ".SHX"}, {".dbf", ".DBF"}})
        std::filesystem::rename(std::filesystem::path(south).replace_extension(lower),
                                std::filesystem::path(south).replace_extension(upper));
    const int b = add(std::filesystem::path(south).replace_extension(".SHP").string());
    // Fatal checks, because a and b serve as handles below and add() gives -1 when no entry
    // appeared.
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"south.SHP", "north.shp"}));
    const auto& top = form.lvLegend.items[0];
    EXPECT_EQ(top.subItems, std::vector<std::string>{"1"});
    EXPECT_EQ(top.tag, 1);
    EXPECT_TRUE(top.checked);
    // Drawing positions run from the bottom up while the legend reads from the top down, so
    // items[0] matches position NumLayers() - 1.
    EXPECT_EQ(form.Map1.LayerHandle(form.Map1.NumLayers() - 1), b) << "the top entry is drawn last";
    EXPECT_EQ(form.Map1.LayerName(a), "north.shp");
    EXPECT_TRUE(dialogs.messages.empty());
    // Random colours: each channel 0 .. 254.
    for (int h : {a, b})
        for (Rgb c : {*form.Map1.ShapeLayerFillColor(h), *form.Map1.ShapeLayerLineColor(h)})
            for (int ch : {redOf(c), greenOf(c), blueOf(c)}) EXPECT_LE(ch, 254);
    EXPECT_NE(*form.Map1.ShapeLayerFillColor(a), *form.Map1.ShapeLayerFillColor(b));
}

TEST_F(LegendTest, FailuresShowTheirTextsAndLeaveNoEntry) {
    const std::string good = points("ok.shp", {1});
    // The .shp stays in place with its proper name, so this case gets past the not-found and name
    // refusals and fails in the opening itself.
    std::filesystem::remove(std::filesystem::path(good).replace_extension(".shx"));
    const std::string missing = dir.file("none.shp");
    const std::string notShp = dir.file("table.dbf");
    // The file has to exist, or the case would end in the not-found text instead of the one about
    // its type.
    std::ofstream(notShp) << "x";
    const struct {
        std::string path;
        bool byDrop;
        // Only the start is compared, because the component's own reason follows the line break in
        // the "failed to open" texts.
        std::string expectedStart;
        MessageIcon icon;
    } cases[] = {
        {missing, false, "The file, " + missing + " was not found.", MessageIcon::Critical},
        {notShp, false, "The file, " + notShp + " is not a shapefile.", MessageIcon::None},
        {good, false, "The file, " + good + " failed to open for the following reason:\r\n",
         MessageIcon::Critical},
        {missing, true, "The file, " + missing + " failed to open for the following reason:\r\n",
         MessageIcon::Critical},
        {dir.path().string(), true, "The file, " + dir.path().string() + " is not a shapefile.",
         MessageIcon::None},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        prompts.messageIcons.clear();
        // A dropped path takes another way in than the button: the same missing file is reported
        // as failing to open, not as not found.
        if (c.byDrop) form.Map1.DropFiles({c.path});
        else add(c.path);
        // Fatal, since the next line reads messages[0].
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.path;
        EXPECT_EQ(dialogs.messages[0].substr(0, c.expectedStart.size()), c.expectedStart);
        EXPECT_EQ(prompts.messageIcons, std::vector<MessageIcon>{c.icon}) << c.path;
        EXPECT_EQ(form.lvLegend.count(), 0);
        EXPECT_EQ(form.Map1.NumLayers(), 0);
    }
    // The component's reason names the missing index file.
    dialogs.messages.clear();
    add(good);
    EXPECT_NE(dialogs.messages.at(0).find(".shx"), std::string::npos) << dialogs.messages[0];
    // Cancelled: nothing at all.
    dialogs.messages.clear();
    // Called directly instead of through add(), so no path is queued for the dialog and it counts
    // as cancelled.
    cmdAddLayer_Click(form);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A field whose attribute table is missing, damaged or short still shows its
// shapes, and the component's reason is said, as the statistics window
// says it; every damaged field of the shared table is added with a message
// or refused with one.
TEST_F(LegendTest, ATableThatCannotBeUsedIsSaidWhenTheLayerIsAdded) {
    test::DamagedFiles damaged;
    int withTableProblem = 0;
    for (const test::DamagedFile& c : damaged.cases()) {
        if (c.byPermissions && !test::DamagedFiles::permissionsHold()) continue;
        SCOPED_TRACE(c.what);
        test::FifoWatchdog watchdog(c.fifos);
        // Each case starts from an empty legend, so the count of 1 or 0 below speaks for this file
        // alone.
        cmdClearLayers_Click(form);
        dialogs.messages.clear();
        map::Shapefile sf;
        // The same file is opened directly to learn what to expect: if it opens, the layer must be
        // added with TableProblem() as the reason; if not, it must be refused.
        const bool opens = sf.Open(c.path);
        add(c.path);
        // These cases add without a message, so they leave before the check for exactly one.
        if (c.atRun) {
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        if (opens) {
            ++withTableProblem;
            EXPECT_EQ(form.lvLegend.count(), 1);
            EXPECT_EQ(dialogs.messages[0], "The file, " + c.path + " is added, but " + sf.TableProblem());
            // Compares the end of c.reason with the table problem: for a reason of 50 characters
            // and a problem of 30, substr(20) is taken. The reason must be at least as long, or
            // the unsigned subtraction wraps and substr throws.
            EXPECT_EQ(c.reason.substr(c.reason.size() - sf.TableProblem().size()), sf.TableProblem());
        } else {
            EXPECT_EQ(form.lvLegend.count(), 0);
        }
    }
    // Keeps the loop from passing without ever having reached the branch for files that open with
    // a table problem.
    EXPECT_GE(withTableProblem, 2);  // no .dbf, a short one
}

TEST_F(LegendTest, DroppingSeveralFilesAddsEach) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) paths.push_back(points("d" + std::to_string(i) + ".shp", {double(i)}));
    // All five go in one drop and are added in the order given, each on top of the last, so the
    // legend reads them backwards.
    form.Map1.DropFiles(paths);
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"d4.shp", "d3.shp", "d2.shp", "d1.shp", "d0.shp"}));
}

// Layers a (bottom), b, c (top): the legend reads c, b, a.
class LegendOfThree : public Viewer {
protected:
    // On a new form the handles are a = 0, b = 1, c = 2, which the tests below use as plain
    // numbers. The move test calls this again after clearing; handles then go on counting, so it
    // looks layers up by tag.
    void SetUp() override {
        for (const char* n : {"a.shp", "b.shp", "c.shp"}) add(points(n, {1}));
    }
    std::vector<std::string> drawnBottomFirst() const {
        std::vector<std::string> out;
        // p is a drawing position, not a handle; the two part ways as soon as a layer is moved.
        for (int p = 0; p < form.Map1.NumLayers(); ++p)
            out.push_back(form.Map1.LayerName(form.Map1.LayerHandle(p)));
        return out;
    }
};

TEST_F(LegendOfThree, MoveUpAndDownKeepLegendAndDrawingInStep) {
    using V = std::vector<std::string>;
    // `drawn` is `legend` reversed in each row. Selecting entry 2 (b) and moving it up turns c, b,
    // a into b, c, a, drawn as a, c, b.
    const struct {
        int select;  // entry number, 0 = none
        bool up;
        V legend;
        V drawn;
    } cases[] = {
        {0, true, {"c.shp", "b.shp", "a.shp"}, {"a.shp", "b.shp", "c.shp"}},
        {1, true, {"c.shp", "b.shp", "a.shp"}, {"a.shp", "b.shp", "c.shp"}},   // top stays
        {3, false, {"c.shp", "b.shp", "a.shp"}, {"a.shp", "b.shp", "c.shp"}},  // bottom stays
        {2, true, {"b.shp", "c.shp", "a.shp"}, {"a.shp", "c.shp", "b.shp"}},
        {2, false, {"c.shp", "a.shp", "b.shp"}, {"b.shp", "a.shp", "c.shp"}},
        {3, true, {"c.shp", "a.shp", "b.shp"}, {"b.shp", "a.shp", "c.shp"}},
    };
    for (const auto& c : cases) {
        cmdClearLayers_Click(form);
        SetUp();
        // One box differs from the others, so a move that left check states behind at their old
        // places would show.
        form.lvLegend.items[1].checked = false;  // b unchecked
        lvLegend_ItemCheck(form);
        if (c.select) lvLegend_ItemClick(form, c.select);
        // Taken before the move, since afterwards the entry number may belong to another layer.
        // Entry numbers start at 1, items at 0.
        const std::string movedName = c.select ? form.lvLegend.items[c.select - 1].text : "";
        if (c.up) btnMoveLayerUp_Click(form);
        else btnMoveLayerDown_Click(form);
        EXPECT_EQ(legendTexts(), c.legend) << c.select << c.up;
        EXPECT_EQ(drawnBottomFirst(), c.drawn) << c.select << c.up;
        for (const auto& item : form.lvLegend.items) {
            EXPECT_EQ(item.checked, item.text != "b.shp") << item.text;
            // The handle column, the tag and the text must travel together, as the tag is what
            // ties an entry to its map layer.
            EXPECT_EQ(item.subItems.at(0), std::to_string(item.tag));
            EXPECT_EQ(form.Map1.LayerName(item.tag), item.text);
        }
        if (c.select) {
            EXPECT_EQ(form.lvLegend.selectedItem()->text, movedName) << "the moved entry stays active";
        }
    }
}

TEST_F(LegendOfThree, CheckBoxesRuleEveryLayersVisibility) {
    // Hides c (handle 2) while its box stays checked. The handler is not told which entry changed,
    // so it has to apply each box, not just the one for a.
    form.Map1.SetLayerVisible(2, false);     // changed elsewhere
    form.lvLegend.items[2].checked = false;  // a
    lvLegend_ItemCheck(form);
    EXPECT_TRUE(form.Map1.layer(2)->visible) << "brought back in line with its box";
    EXPECT_FALSE(form.Map1.layer(0)->visible);
    EXPECT_TRUE(form.Map1.layer(1)->visible);
}

TEST_F(LegendOfThree, RemoveAndClear) {
    cmdRemoveLayer_Click(form);  // nothing active
    EXPECT_EQ(form.lvLegend.count(), 3);
    // Entry 1 is c, handle 2; removing it leaves a and b at positions 0 and 1 with their handles
    // unchanged.
    lvLegend_ItemClick(form, 1);
    cmdRemoveLayer_Click(form);
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"b.shp", "a.shp"}));
    EXPECT_EQ(form.Map1.LayerHandle(0), 0);
    EXPECT_EQ(form.Map1.LayerHandle(1), 1);
    // No neighbour takes over as active, so a second Remove needs a new click first.
    EXPECT_FALSE(form.activeHandle());
    cmdClearLayers_Click(form);
    EXPECT_EQ(form.lvLegend.count(), 0);
    EXPECT_EQ(form.Map1.NumLayers(), 0);
    cmdClearLayers_Click(form);  // on an empty map
    EXPECT_EQ(form.lvLegend.columnHeaders.size(), 2u);
    EXPECT_TRUE(dialogs.messages.empty());
    // Handles 0 to 2 were given out before, so the next is 3 even though the map was emptied.
    EXPECT_EQ(add(points("d.shp", {1})), 3) << "handles are not reused";
}

// A click selects the entry and keeps every layer's colouring (resetting
// them all would lose the user's work).
TEST_F(LegendOfThree, EntryClickKeepsEveryLayersColours) {
    for (int h = 0; h < 3; ++h) {
        // Each layer has a single point, shape 0. The handle is part of the colour, so colours
        // swapped between layers would be noticed as well as lost ones.
        form.Map1.SetShapeFillColor(h, 0, rgb(1, 2, h));
        form.Map1.SetShapeLineColor(h, 0, rgb(3, 4, h));
    }
    lvLegend_ItemClick(form, 2);
    // Entry 2 is b, whose handle is 1.
    EXPECT_EQ(form.activeHandle(), 1);
    for (int h = 0; h < 3; ++h) {
        const map::Layer& l = *form.Map1.layer(h);
        EXPECT_EQ(l.shapeFillColors[0], rgb(1, 2, h));
        EXPECT_EQ(l.shapeLineColors[0], rgb(3, 4, h));
    }
}

TEST_F(LegendTest, ClearAllLayersEmptiesTheBoundsOfTheLayersRemoved) {
    add(points("north.shp", {1, 2}));
    // Filled in after the layer is added, so the empty texts expected below can only come from the
    // clearing.
    form.txtBreakMin.text = "1";
    form.txtBreakMax.text = "2";
    cmdClearLayers_Click(form);
    EXPECT_EQ(form.lvLegend.count(), 0);
    EXPECT_EQ(form.txtBreakMin.text, "");
    EXPECT_EQ(form.txtBreakMax.text, "");
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
