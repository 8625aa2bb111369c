// Zoom buttons, Zoom to Shape's answers, cursor modes with the mouse, and
// the select box's conditions and highlight.
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

// Ten points at (i, 2i), i = 0 .. 9, active.
class Navigation : public Viewer {
protected:
    void SetUp() override {
        handle = add(points("ten.shp", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        lvLegend_ItemClick(form, 1);
    }
    // Pixel of a map point.
    map::Point pixel(double x, double y) const { return form.Map1.view.MapToPixel({x, y}); }
    std::vector<long> highlighted() const {
        std::vector<long> out;
        const auto& fills = form.Map1.layer(handle)->shapeFillColors;
        for (std::size_t i = 0; i < fills.size(); ++i)
            if (fills[i] == kHighlightFill) out.push_back(static_cast<long>(i));
        return out;
    }
    void dragBetween(map::Point a, map::Point b) {
        form.Map1.MouseDown(a.x, a.y);
        form.Map1.MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        form.Map1.MouseUp(b.x, b.y);
    }
    int handle = -1;
};

TEST_F(Navigation, FirstLayerShownWholeAndZoomButtons) {
    const map::Extents full = form.Map1.CurrentExtents();
    EXPECT_LE(full.xMin, 0);
    EXPECT_GE(full.yMax, 18);
    cmdZoomIn_Click(form);
    const map::Extents in = form.Map1.CurrentExtents();
    EXPECT_NEAR(in.xMax - in.xMin, 0.7 * (full.xMax - full.xMin), 1e-9);
    cmdZoomPrev_Click(form);
    EXPECT_EQ(form.Map1.CurrentExtents(), full);
    cmdZoomOut_Click(form);
    const map::Extents out = form.Map1.CurrentExtents();
    EXPECT_NEAR(out.xMax - out.xMin, 1.3 * (full.xMax - full.xMin), 1e-9);
    cmdZoomFull_Click(form);
    EXPECT_EQ(form.Map1.CurrentExtents(), full);
    cmdZoomIn_Click(form);
    cmdZoomToLayer_Click(form);
    EXPECT_EQ(form.Map1.CurrentExtents(), full);
}

// A window laying a line over the map's bottom: full and layer zooms fit
// the points into the part above it, so none hides under the line.
TEST_F(Navigation, FullAndLayerZoomsKeepClearOfTheBottomInset) {
    constexpr int inset = 16;
    form.Map1.SetFitBottomInset(inset);
    const double height = form.Map1.view.Height();
    for (auto zoom : {cmdZoomFull_Click, cmdZoomToLayer_Click}) {
        cmdZoomIn_Click(form);
        zoom(form);
        const double lowest = pixel(0, 0).y, highest = pixel(9, 18).y;
        EXPECT_NEAR(lowest, height - inset - map::MapControl::kZoomMargin, 1e-6);
        EXPECT_NEAR(highest, map::MapControl::kZoomMargin, 1e-6);
    }
    cmdZoomPrev_Click(form);  // one step back, as for any zoom
    EXPECT_NE(pixel(0, 0).y, height - inset - map::MapControl::kZoomMargin);
}

TEST_F(Navigation, ZoomToShapeAnswers) {
    const struct {
        std::optional<std::string> answer;
        std::optional<long> shape;  // the point centred, nullopt: view unchanged
    } cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {" 7 ", 7},
        {"0", 0},
        {"40000", std::nullopt},
        {"text", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {"12", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) {
        cmdZoomFull_Click(form);
        const map::Extents before = form.Map1.CurrentExtents();
        prompts.inputAnswers = {c.answer};
        cmdZoomToShape_Click(form);
        const map::Extents after = form.Map1.CurrentExtents();
        if (!c.shape) {
            EXPECT_EQ(after, before) << c.answer.value_or("(cancelled)");
            continue;
        }
        EXPECT_NEAR((after.xMin + after.xMax) / 2, double(*c.shape), 1e-9) << *c.answer;
        EXPECT_NEAR((after.yMin + after.yMax) / 2, 2.0 * double(*c.shape), 1e-9) << *c.answer;
    }
    EXPECT_EQ(prompts.promptsSeen.at(0), "Zoom to shape: Enter the shape index to zoom to.");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Navigation, OptionsSetTheModeOfTheirCaption) {
    const struct {
        int option;
        int mode;
    } cases[] = {{9, map::cmZoomIn}, {8, map::cmZoomOut},   {7, map::cmPan},   {6, map::cmSelection},
                 {5, map::cmNone},   {3, map::cmSelection}, {0, map::cmZoomIn}};
    for (const auto& c : cases) {
        optCursorMode_Click(form, c.option);
        EXPECT_EQ(form.Map1.CursorMode, c.mode) << c.option;
        EXPECT_EQ(form.optCursorMode[static_cast<std::size_t>(c.mode)].caption,
                  form.optCursorMode[static_cast<std::size_t>(c.option)].caption);
        int selected = 0;
        for (const auto& o : form.optCursorMode) selected += o.value;
        EXPECT_EQ(selected, 2) << "one in each group";
    }
}

TEST_F(Navigation, SelectBoxConditionsAndHighlight) {
    const map::Point a = pixel(1.5, 2.5), b = pixel(4.5, 9.5);  // shapes 2, 3, 4
    // Zoom-in mode: a drag zooms and never highlights.
    dragBetween(a, b);
    EXPECT_TRUE(highlighted().empty());
    cmdZoomFull_Click(form);
    optCursorMode_Click(form, 6);
    const map::Point a2 = pixel(1.5, 2.5), b2 = pixel(4.5, 9.5);
    dragBetween(a2, b2);
    EXPECT_EQ(highlighted(), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(form.Map1.layer(handle)->shapeLineColors[3], kHighlightLine);
    // A box meeting nothing keeps the highlight.
    dragBetween(pixel(5.2, 0.2), pixel(5.8, 0.8));
    EXPECT_EQ(highlighted(), (std::vector<long>{2, 3, 4}));
    // A second box replaces it; a click selects the point under it.
    const map::Point p7 = pixel(7, 14);
    form.Map1.MouseDown(p7.x, p7.y);
    form.Map1.MouseUp(p7.x + 1, p7.y);
    EXPECT_EQ(highlighted(), std::vector<long>{7});
    // No active layer: nothing.
    form.lvLegend.selected = -1;
    dragBetween(a2, b2);
    EXPECT_EQ(highlighted(), std::vector<long>{7});
    // A legend click only selects: the highlight stays.
    lvLegend_ItemClick(form, 1);
    EXPECT_EQ(highlighted(), std::vector<long>{7});
    // A click on an empty place clears it.
    const map::Point empty = pixel(5, 0.5);
    form.Map1.MouseDown(empty.x, empty.y);
    form.Map1.MouseUp(empty.x, empty.y);
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(form.Map1.layer(handle)->shapeLineColors[7], form.Map1.layer(handle)->lineColor);
}

// The highlight lies over the layer's own colours: clearing it gives them
// back, a colouring applied under it becomes the shapes' own, and the next
// selection on another layer clears the first.
TEST_F(Navigation, HighlightKeepsTheLayersOwnColours) {
    // The first break's yellow is the highlight's fill: look at the outlines.
    auto highlighted = [&] {
        std::vector<long> out;
        const auto& lines = form.Map1.layer(handle)->shapeLineColors;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == kHighlightLine) out.push_back(static_cast<long>(i));
        return out;
    };
    prompts.continueChoices = {0};
    cmdColorBreaks_Click(form);  // V = 0 .. 9
    const std::vector<Rgb> own = form.Map1.layer(handle)->shapeFillColors;
    ASSERT_EQ(own[9], kStartBreakColors[6]);
    optCursorMode_Click(form, 6);
    dragBetween(pixel(1.5, 2.5), pixel(4.5, 9.5));
    EXPECT_EQ(highlighted(), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(form.Map1.layer(handle)->shapeFillColors[9], own[9]) << "the shapes outside keep their breaks";
    // A gradient under the highlight.
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(highlighted(), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(form.Map1.layer(handle)->shapeFillColors[9], kStartGradMaxColor);
    // A selection on another layer clears this one's highlight.
    const int other = add(points("other.shp", {5, 6}));
    lvLegend_ItemClick(form, 1);
    ASSERT_EQ(form.activeHandle(), other);
    const map::Point o = pixel(1, 2);  // the other layer's second point
    form.Map1.MouseDown(o.x, o.y);
    form.Map1.MouseUp(o.x, o.y);
    EXPECT_EQ(form.Map1.layer(other)->shapeFillColors[1], kHighlightFill);
    EXPECT_TRUE(highlighted().empty());
    const map::Layer& l = *form.Map1.layer(handle);
    EXPECT_NE(l.shapeFillColors[3], kHighlightFill) << "the gradient's colour back";
    EXPECT_EQ(l.shapeLineColors[3], l.lineColor);
    // Removing the highlighted layer forgets the highlight.
    cmdRemoveLayer_Click(form);
    EXPECT_FALSE(form.highlight);
}

TEST_F(Navigation, MouseInEachMode) {
    const map::Extents full = form.Map1.CurrentExtents();
    const double fullWidth = full.xMax - full.xMin;
    // Zoom in: a click zooms about the point, keeping it under the pointer.
    const map::Point p = pixel(3, 6);
    form.Map1.MouseDown(p.x, p.y);
    form.Map1.MouseUp(p.x, p.y);
    EXPECT_NEAR(form.Map1.CurrentExtents().xMax - form.Map1.CurrentExtents().xMin, 0.7 * fullWidth, 1e-9);
    const map::Point q = pixel(3, 6);
    EXPECT_NEAR(q.x, p.x, 1e-6);
    // A dragged box zooms to it.
    cmdZoomFull_Click(form);
    const map::Point a = pixel(2, 4), b = pixel(4, 8);
    form.Map1.MouseDown(a.x, a.y);
    form.Map1.MouseMove(b.x, b.y);
    ASSERT_TRUE(form.Map1.RubberBand());
    form.Map1.MouseUp(b.x, b.y);
    EXPECT_FALSE(form.Map1.RubberBand());
    const map::Extents boxed = form.Map1.CurrentExtents();
    EXPECT_NEAR(boxed.yMax - boxed.yMin, 4, 0.05);
    // Zoom out: a click.
    cmdZoomFull_Click(form);
    optCursorMode_Click(form, 8);
    form.Map1.MouseDown(p.x, p.y);
    form.Map1.MouseUp(p.x, p.y);
    EXPECT_NEAR(form.Map1.CurrentExtents().xMax - form.Map1.CurrentExtents().xMin, 1.3 * fullWidth, 1e-9);
    // Pan: the picture moves while dragging, the view once at the end.
    cmdZoomFull_Click(form);
    optCursorMode_Click(form, 7);
    form.Map1.MouseDown(100, 100);
    form.Map1.MouseMove(130, 90);
    EXPECT_EQ(form.Map1.PanOffset(), (map::Point{30, -10}));
    EXPECT_EQ(form.Map1.CurrentExtents(), full);
    form.Map1.MouseUp(140, 80);
    EXPECT_EQ(form.Map1.PanOffset(), (map::Point{0, 0}));
    const map::Point moved = form.Map1.view.MapToPixel(form.Map1.view.PixelToMap({100, 100}));
    EXPECT_EQ(moved, (map::Point{100, 100}));
    EXPECT_NEAR(form.Map1.CurrentExtents().xMin, full.xMin - 40 / form.Map1.view.Scale(), 1e-9);
    cmdZoomPrev_Click(form);
    EXPECT_EQ(form.Map1.CurrentExtents(), full);
    // The wheel zooms about the pointer in every mode; none mode does nothing else.
    optCursorMode_Click(form, 5);
    const map::Point w = pixel(8, 16);
    form.Map1.MouseWheel(w.x, w.y, 2);
    const map::Point w2 = pixel(8, 16);
    EXPECT_NEAR(w2.x, w.x, 1e-6);
    EXPECT_NEAR(form.Map1.CurrentExtents().xMax - form.Map1.CurrentExtents().xMin, fullWidth / 1.5625, 1e-9);
    const map::Extents before = form.Map1.CurrentExtents();
    form.Map1.MouseDown(10, 10);
    form.Map1.MouseUp(200, 200);
    EXPECT_EQ(form.Map1.CurrentExtents(), before);
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
