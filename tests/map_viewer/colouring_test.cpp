// Gradient and seven breaks on the active layer: the ranges from the data
// or the boxes, the rows' texts, the colours applied, the column choice wait,
// and the colour buttons.
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

// Colours small layers of known values through the window's own click handlers, then compares the
// boxes, the applied scheme and the colour of single shapes. A test makes one layer active, types
// bounds where it needs them, queues one column choice for each colouring that will wait, and then
// clicks. The form, the prompts and the dialogs are shared state within a test: text left in a box
// or a queued answer carries over to the next click, so loops set or empty the boxes before each
// colouring. A prompt class that clicks from inside the wait checks colourings nested in one
// another.
class Colouring : public Viewer {
protected:
    // One layer with column V, active.
    int layerOf(const std::vector<double>& values) {
        // Clearing first leaves the new layer as the only legend entry, so entry 1 below, counted
        // from 1, is sure to be it. The typed bounds are not touched here; each test sets or
        // empties them itself.
        cmdClearLayers_Click(form);
        // The counter gives each layer of a test its own file name, so a later layer never
        // overwrites the file of an earlier one.
        const int h = add(points("f" + std::to_string(++files_) + ".shp", values));
        lvLegend_ItemClick(form, 1);
        return h;
    }
    // at() throws when the layer has no colour for the shape, so a colouring that applied nothing
    // fails the test instead of reading past the end.
    Rgb shapeFill(int h, std::size_t i) const { return form.Map1.layer(h)->shapeFillColors.at(i); }
    int files_ = 0;
};

TEST_F(Colouring, GradientRanges) {
    // An empty typed text means the bound comes from the data, and each side is decided on its
    // own: with 10, 20, 80 and only "100" typed as maximum, the range is 10 to 100.
    const struct {
        std::vector<double> values;
        std::string typedMin, typedMax;
        std::string shownMin, shownMax;
    } cases[] = {
        {{10, 20, 80}, "", "", "10", "80"},
        {{-5, -1}, "", "", "-5", "-1"},
        {{10, 20, 80}, "", "100", "10", "100"},
        {{10, 20, 80}, "15.5", "", "15.5", "80"},
    };
    for (const auto& c : cases) {
        const int h = layerOf(c.values);
        form.txtGradMin.text = c.typedMin;
        form.txtGradMax.text = c.typedMax;
        prompts.continueChoices = {0};
        btnColorLayer_Click(form);
        EXPECT_EQ(form.txtGradMin.text, c.shownMin);
        EXPECT_EQ(form.txtGradMax.text, c.shownMax);
        // The whole list is compared, so the column choices must be refilled, not appended to,
        // when the loop colours again.
        EXPECT_EQ(form.cmbFieldtoUse.items, std::vector<std::string>{"0 - V"});
        EXPECT_FALSE(form.fraFieldToUse.visible);
        const map::Layer& l = *form.Map1.layer(h);
        ASSERT_TRUE(l.appliedScheme);
        ASSERT_EQ(l.appliedScheme->breaks.size(), 1u);
        EXPECT_EQ(l.appliedScheme->breaks[0].caption, "test");
        // The scheme must hold the number that the box shows, so the expectation is parsed from
        // the same text.
        EXPECT_EQ(l.appliedScheme->breaks[0].startValue, leadingNumber(c.shownMin));
        EXPECT_EQ(l.appliedScheme->breaks[0].endValue, leadingNumber(c.shownMax));
    }
}

TEST_F(Colouring, GradientRunsFromMinColourToMaxColour) {
    const int h = layerOf({10, 20, 80});
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(shapeFill(h, 0), kStartGradMinColor);
    EXPECT_EQ(shapeFill(h, 2), kStartGradMaxColor);
    // The bounds the program wrote are the first layer's: the next layer
    // takes its own.
    const int g = layerOf({-5, -1});
    // The boxes still show 10 and 80 from the first layer here, and nothing empties them: the
    // colouring has to tell bounds it wrote itself from typed ones.
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(form.txtGradMin.text, "-5");
    EXPECT_EQ(form.txtGradMax.text, "-1");
    EXPECT_EQ(shapeFill(g, 0), kStartGradMinColor);
    EXPECT_EQ(shapeFill(g, 1), kStartGradMaxColor);
    // A typed bound stays; values beyond it take the end colour.
    form.txtGradMax.text = "-3";
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(form.txtGradMin.text, "-5");
    EXPECT_EQ(shapeFill(g, 1), kStartGradMaxColor) << "-1 beyond the typed -3";
    // These two clicks empty the gradient's bounds, typed or written by the program.
    Label19_Click(form);
    Label18_Click(form);
    EXPECT_EQ(form.txtGradMin.text, "");
    EXPECT_EQ(form.txtGradMax.text, "");
}

// Equal intervals: the step is a seventh of maximum minus minimum, and row i starts at minimum + i
// steps. For 10 to 80 the step is 70 / 7 = 10, giving 10–20 up to 70–80; with 3 typed as maximum
// it is (3 - 10) / 7 = -1, giving 10–9 down to 4–3.
TEST_F(Colouring, BreakRows) {
    using V = std::vector<std::string>;
    const struct {
        std::vector<double> values;
        std::string typedMin, typedMax;
        V low, high;
    } cases[] = {
        {{10, 20, 80},
         "",
         "",
         {"10", "20", "30", "40", "50", "60", "70"},
         {"20", "30", "40", "50", "60", "70", "80"}},
        // All negative: the maximum stays 0, step 9/7; the last bound is lo + 6 step + step in
        // double precision, which misses 0 by a rounding error.
        {{-9, -2, -5},
         "",
         "",
         {"-9", "-7.71428571428571", "-6.42857142857143", "-5.14285714285714", "-3.85714285714286",
          "-2.57142857142857", "-1.28571428571428"},
         {"-7.71428571428571", "-6.42857142857143", "-5.14285714285714", "-3.85714285714286",
          "-2.57142857142857", "-1.28571428571429", "1.11022302462516E-15"}},
        // A typed maximum below the minimum: the rows run downwards.
        {{10, 20, 80}, "", "3", {"10", "9", "8", "7", "6", "5", "4"}, {"9", "8", "7", "6", "5", "4", "3"}},
    };
    for (const auto& c : cases) {
        const int h = layerOf(c.values);
        form.txtBreakMin.text = c.typedMin;
        form.txtBreakMax.text = c.typedMax;
        // Text typed into a row is no input to equal intervals: the colouring must replace it with
        // the computed bound.
        form.txtBreakColorLow[3].text = "typed over";
        prompts.continueChoices = {0};
        // Starting from another tab makes the move to tab 2 visible in each round.
        form.SSTab3.tab = 0;
        cmdColorBreaks_Click(form);
        EXPECT_EQ(form.SSTab3.tab, 2);
        V low, high;
        for (std::size_t i = 0; i < 7; ++i) {
            low.push_back(form.txtBreakColorLow[i].text);
            high.push_back(form.txtBreakColorHigh[i].text);
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        const map::ColorScheme& s = *form.Map1.layer(h)->appliedScheme;
        ASSERT_EQ(s.breaks.size(), 7u);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(s.breaks[i].caption, "test" + std::to_string(i));
            EXPECT_EQ(s.breaks[i].startColor, kStartBreakColors[i]);
            // Here the applied bound is the text read back, with its 15 digits, not the unrounded
            // sum. The last bound of the negative case also needs the exponent in
            // "1.11022302462516E-15" to be read.
            EXPECT_EQ(s.breaks[i].startValue, leadingNumber(c.low[i])) << "the bounds as shown";
            EXPECT_EQ(s.breaks[i].endValue, leadingNumber(c.high[i]));
        }
    }
}

TEST_F(Colouring, BreakColoursOnTheShapes) {
    const int h = layerOf({10, 20, 80});
    prompts.continueChoices = {0};
    cmdColorBreaks_Click(form);
    EXPECT_EQ(form.txtBreakMin.text, "10");
    EXPECT_EQ(form.txtBreakMax.text, "80");
    // Both ends of a break belong to it: 10 is the start of the first, 80 the end of the last. 20
    // ends the first break and starts the second, and the earlier one wins.
    EXPECT_EQ(shapeFill(h, 0), kStartBreakColors[0]);
    EXPECT_EQ(shapeFill(h, 1), kStartBreakColors[0]) << "20 lies in the first break that holds it";
    EXPECT_EQ(shapeFill(h, 2), kStartBreakColors[6]);
}

TEST_F(Colouring, NothingChosenNoActiveLayerOrTextColumnColoursNothing) {
    // No active layer: no frame, no wait.
    add(points("a.shp", {1, 2}));
    btnColorLayer_Click(form);
    cmdColorBreaks_Click(form);
    EXPECT_EQ(prompts.waits, 0);
    EXPECT_EQ(form.SSTab3.tab, 0);
    // "Continue" with nothing chosen.
    lvLegend_ItemClick(form, 1);
    // No choice is queued, so the wait takes place but ends without a column; neither the scheme
    // nor the boxes may change.
    btnColorLayer_Click(form);
    EXPECT_EQ(prompts.waits, 1);
    EXPECT_FALSE(form.Map1.layer(0)->appliedScheme);
    EXPECT_EQ(form.txtGradMin.text, "");
    // A column of texts.
    cmdClearLayers_Click(form);
    add(test::writeShapefile(dir.file("t.shp"), wkbPoint, {{"NAME", OFTString, 10, 0}},
                             test::pointRows({{"north"}, {"south"}})));
    lvLegend_ItemClick(form, 1);
    // One choice for each of the two colourings below.
    prompts.continueChoices = {0, 0};
    btnColorLayer_Click(form);
    cmdColorBreaks_Click(form);
    EXPECT_EQ(form.txtGradMin.text, "");
    EXPECT_EQ(form.txtBreakMin.text, "");
    // The handle is asked for, since clearing the layers and adding another need not give handle 0
    // again.
    EXPECT_FALSE(form.Map1.layer(form.activeHandle().value())->appliedScheme);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Colouring, HugeTypedBoundsAndEmptyLayerDoNotBreakAnything) {
    layerOf({1, 2});
    // 1e308 minus -1e308 exceeds the largest double and becomes infinity; zero steps of infinity,
    // as in the first row, would then be NaN and show up in its box.
    form.txtBreakMax.text = "1e308";
    form.txtBreakMin.text = "-1e308";
    prompts.continueChoices = {0};
    cmdColorBreaks_Click(form);
    for (const auto& box : form.txtBreakColorLow) EXPECT_EQ(box.text.find("nan"), std::string::npos);
    const int h = add(test::writeShapefile(dir.file("e.shp"), wkbPoint, {{"V", OFTReal, 10, 3}}, {}));
    ASSERT_GE(h, 0);
    lvLegend_ItemClick(form, 1);
    // The huge bounds count as typed and would stay for the empty layer, so both are emptied
    // first.
    Label37_Click(form);
    Label38_Click(form);
    prompts.continueChoices = {0, 0};
    cmdColorBreaks_Click(form);
    btnColorLayer_Click(form);
    // With no values to compare, the minimum and maximum keep the numbers their search starts
    // from. The same start at 0 is why an all-negative layer gets 0 as its maximum in the break
    // rows.
    EXPECT_EQ(form.txtBreakMin.text, "99999999999999");
    EXPECT_EQ(form.txtBreakMax.text, "0");
}

TEST_F(Colouring, ColourButtons) {
    const int h = layerOf({1, 2});
    // Cancelled: nothing changes.
    cmdFillColor_Click(form);
    EXPECT_EQ(form.cmdFillColor.backColor, kStartFillColor);
    // The answers are used up in the order of the clicks below, so both orders must change
    // together; the cancelled click above found none queued.
    dialogs.colorAnswers = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12), rgb(13, 14, 15)};
    cmdLineColor_Click(form);
    cmdPointColor_Click(form);
    cmdMinColor_Click(form);
    cmdBreakColor_Click(form, 6);
    cmdFontColor_Click(form);
    EXPECT_EQ(form.cmdLineColor.backColor, rgb(1, 2, 3));
    EXPECT_EQ(*form.Map1.ShapeLayerLineColor(h), rgb(1, 2, 3));
    EXPECT_EQ(form.Map1.layer(h)->shapeFillColors[1], rgb(4, 5, 6)) << "a point layer's points";
    EXPECT_EQ(form.cmdMinColor.backColor, rgb(7, 8, 9));
    EXPECT_EQ(form.cmdBreakColor[6].backColor, rgb(10, 11, 12));
    EXPECT_EQ(form.cmdFontColor.backColor, rgb(13, 14, 15));
}

// The window's wait handles events: a second colouring started while the
// first waits resumes first, and each reads the list when its turn comes.
class NestingPrompts : public ScriptedPrompts {
public:
    // Records the course of the waits, so the test can compare their order and not just their
    // number.
    std::vector<std::string> order;
    // The first wait starts the breaks, which call this method again before the first call has
    // gone on. The inner call has depth 2, starts nothing further, chooses and returns; the breaks
    // are then finished before the outer call chooses for the gradient.
    void waitForContinue(ViewerForm& form, Frame& frame) override {
        // Kept in a local because the nested call raises the shared counter to 2 while the first
        // call must still report 1.
        const int depth = ++waits;
        if (depth == 1) {
            order.push_back("first waits");
            cmdColorBreaks_Click(form);  // the user starts the breaks meanwhile
        }
        order.push_back("continue " + std::to_string(depth));
        // Each wait chooses for itself when it resumes, as both colourings use the same list.
        form.cmbFieldtoUse.SetListIndex(0);
        cmdReturn_Click(form);
        (void)frame;
    }
};

TEST_F(Colouring, WaitsResumeMostRecentFirst) {
    NestingPrompts nesting;
    // The fixture's form is tied to the scripted prompts, so this test builds and loads its own
    // form with the nesting ones; the dialogs are shared.
    ViewerForm f(dialogs, nesting);
    Form_Load(f);
    dialogs.openAnswers.push_back(points("n.shp", {10, 20, 80}));
    cmdAddLayer_Click(f);
    lvLegend_ItemClick(f, 1);
    btnColorLayer_Click(f);
    EXPECT_EQ(nesting.order, (std::vector<std::string>{"first waits", "continue 2", "continue 1"}));
    EXPECT_EQ(f.txtBreakMax.text, "80");
    EXPECT_EQ(f.txtGradMax.text, "80");
    ASSERT_TRUE(f.Map1.layer(0)->appliedScheme);
    EXPECT_EQ(f.Map1.layer(0)->appliedScheme->breaks.size(), 1u)
        << "the gradient, resumed last, applied last";
}

}  // namespace
}  // namespace tarvel::map_viewer::testing

namespace tarvel::map_viewer::testing {
namespace {

// The "Classes" list decides how "Add Color Breaks" fills the rows; rows
// beyond the classes are left empty and the note says why.
TEST_F(Colouring, ClassesListFillsTheRows) {
    using V = std::vector<std::string>;
    // Quantile: 15 values have 14 steps between them, two to a class, so the bounds are 1, 3, 5 up
    // to 15. Standard deviation: the mean is 0 and the deviation sqrt(260 / 10) = 5.099; bounds
    // lie 0.5 and 1.5 deviations either side, at 2.5495 and 7.6485. Those at 2.5 deviations,
    // 12.75, lie beyond 10, which leaves five classes.
    const struct {
        std::string method;
        std::vector<double> values;
        V low, high;
        std::string note;
    } cases[] = {
        {"Quantile",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {"1", "3", "5", "7", "9", "11", "13"},
         {"3", "5", "7", "9", "11", "13", "15"},
         ""},
        // Seven pairs far apart: a class each.
        {"Natural Breaks (Jenks)",
         {1, 2, 40, 41, 80, 81, 120, 121, 200, 201, 300, 301, 500, 501},
         {"1", "2", "41", "81", "121", "201", "301"},
         {"2", "41", "81", "121", "201", "301", "501"},
         ""},
        {"Natural Breaks (Jenks)",
         {5, 5, 9, 1},
         {"1", "5", "9", "", "", "", ""},
         {"1", "5", "9", "", "", "", ""},
         "3 classes only: V holds 3 distinct values in the range."},
        {"Standard Deviation",
         {-10, -4, -3, -2, -1, 0, 1, 2, 3, 4, 10},
         {"-10", "-7.64852927038918", "-2.54950975679639", "2.54950975679639", "7.64852927038918", "", ""},
         {"-7.64852927038918", "-2.54950975679639", "2.54950975679639", "7.64852927038918", "10", "", ""},
         "5 classes only: the other standard deviation breaks lie beyond the values of V."},
    };
    for (const auto& c : cases) {
        const int h = layerOf(c.values);
        Label37_Click(form);
        Label38_Click(form);
        // A method missing from the list would give an index one past its end; the check of the
        // text below stops the test before it colours with another method.
        form.cmbClasses.SetListIndex(
            static_cast<int>(std::find(form.cmbClasses.items.begin(), form.cmbClasses.items.end(), c.method) -
                             form.cmbClasses.items.begin()));
        ASSERT_EQ(form.cmbClasses.text, c.method);
        prompts.continueChoices = {0};
        cmdColorBreaks_Click(form);
        V low, high;
        for (std::size_t i = 0; i < 7; ++i) {
            low.push_back(form.txtBreakColorLow[i].text);
            high.push_back(form.txtBreakColorHigh[i].text);
        }
        EXPECT_EQ(low, c.low) << c.method;
        EXPECT_EQ(high, c.high) << c.method;
        EXPECT_EQ(form.breaksNote, c.note) << c.method;
        const map::ColorScheme& s = *form.Map1.layer(h)->appliedScheme;
        // Counts the leading filled rows, such as 3 for the values 5, 5, 9, 1: the scheme must
        // have no breaks for the empty rows.
        std::size_t filled = 0;
        while (filled < 7 && !c.low[filled].empty()) ++filled;
        ASSERT_EQ(s.breaks.size(), filled) << c.method;
        for (std::size_t i = 0; i < filled; ++i) EXPECT_EQ(s.breaks[i].startColor, kStartBreakColors[i]);
    }
}

TEST_F(Colouring, NaturalBreaksApplyTheClassesUnrounded) {
    // 0.1234567890123454 shows as 0.123456789012345, below the value: read
    // back from its box, the first class's top value would fall into the second.
    std::vector<std::vector<std::optional<std::string>>> cells{{"0.1"}, {"0.1234567890123454"}};
    // With the two values above these make seven close pairs, one for each class, so the long
    // value is the top of the first.
    for (const char* v : {"10", "11", "20", "21", "30", "31", "40", "41", "50", "51", "60", "61"})
        cells.push_back({v});
    cmdClearLayers_Click(form);
    // Width 20 with 16 decimals keeps all digits of the value; the default of 3 decimals would
    // store 0.123 and leave nothing to round.
    const int h = add(test::writeShapefile(dir.file("long.shp"), wkbPoint, {{"V", OFTReal, 20, 16}},
                                           test::pointRows(cells)));
    lvLegend_ItemClick(form, 1);
    form.cmbClasses.SetListIndex(2);
    prompts.continueChoices = {0};
    cmdColorBreaks_Click(form);
    const map::ColorScheme& s = *form.Map1.layer(h)->appliedScheme;
    ASSERT_EQ(s.breaks.size(), 7u);
    // The expected bound is the value as read from the file, so the comparison can be exact.
    const double top = form.Map1.GetObject(h)->NumericCells(0).values[1];
    EXPECT_EQ(s.breaks[0].endValue, top);
    EXPECT_EQ(form.txtBreakColorHigh[0].text, "0.123456789012345");
    // Confirms that the box really shows less than the value; otherwise the colour checks below
    // would also pass with bounds read back from the boxes.
    EXPECT_LT(leadingNumber(form.txtBreakColorHigh[0].text), top);
    EXPECT_EQ(shapeFill(h, 1), kStartBreakColors[0]);
    EXPECT_EQ(shapeFill(h, 2), kStartBreakColors[1]);
}

TEST_F(Colouring, ColoursListSetsTheBreakButtons) {
    // Entry l of the window's list must stand for entry l of kBreakColourLists, so both need the
    // same order.
    for (std::size_t l = 0; l < form.cmbColours.items.size(); ++l) {
        form.cmbColours.SetListIndex(static_cast<int>(l));
        cmbColours_Click(form);
        const auto& expected = classify::breakColours(classify::kBreakColourLists[l]);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(form.cmdBreakColor[i].backColor, expected[i]) << form.cmbColours.text;
    }
    EXPECT_EQ(form.cmbColours.items.front(), "Default");
    // Going through all the colour lists must leave the class method alone.
    EXPECT_EQ(form.cmbClasses.text, "Equal Interval") << "as the window starts";
    // The gradient's colours stay.
    EXPECT_EQ(form.cmdMinColor.backColor, kStartGradMinColor);
    EXPECT_EQ(form.cmdMaxColor.backColor, kStartGradMaxColor);
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
