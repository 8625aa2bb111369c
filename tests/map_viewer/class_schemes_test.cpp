// Classes over several layers: each layer classed on its own values unless
// a bound was typed, values beyond typed bounds in the end classes with
// "≤" / "≥" in the legend, and "Same classes for all point layers" giving
// every point layer one scheme.
#include <set>

#include "forms/map_viewer/legend_rows.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

class ClassSchemes : public Viewer {
protected:
    // Adds a point layer with column V and makes it the active one (the top entry).
    int layer(const std::vector<double>& values) {
        const int h = add(points("y" + std::to_string(++files_) + ".shp", values));
        lvLegend_ItemClick(form, 1);
        return h;
    }
    void activate(int handle) {
        for (std::size_t i = 0; i < form.lvLegend.items.size(); ++i)
            if (form.lvLegend.items[i].tag == handle) lvLegend_ItemClick(form, static_cast<int>(i) + 1);
    }
    void breaks() {
        prompts.continueChoices = {0};
        cmdColorBreaks_Click(form);
    }
    const std::vector<Rgb>& fills(int h) const { return form.Map1.layer(h)->shapeFillColors; }
    std::vector<std::string> rowTexts(int h) const {
        std::vector<std::string> out;
        for (const LegendRow& r : legendRows(form, h)) out.push_back(r.text);
        return out;
    }
    int files_ = 0;
};

bool isBreakColour(Rgb c) {
    return std::find(kStartBreakColors.begin(), kStartBreakColors.end(), c) != kStartBreakColors.end();
}

TEST_F(ClassSchemes, EachLayerColouredAfterAnotherIsClassedOnItsOwnValues) {
    // The second year reaches below and above the first: with the first
    // year's bounds 313 of its points used to keep the plain colour.
    const struct {
        const char* what;
        void (*colour)(ViewerForm&);
    } colourings[] = {{"breaks", cmdColorBreaks_Click}, {"gradient", btnColorLayer_Click}};
    for (const auto& c : colourings) {
        cmdClearLayers_Click(form);
        const int first = layer({10, 20, 50, 80});
        prompts.continueChoices = {0};
        c.colour(form);
        const int second = layer({2, 40, 95, 130});
        prompts.continueChoices = {0};
        c.colour(form);
        for (int h : {first, second})
            for (std::size_t i = 0; i < fills(h).size(); ++i)
                EXPECT_NE(fills(h)[i], form.Map1.layer(h)->fillColor)
                    << c.what << ": layer " << h << " shape " << i;
        const map::ColorScheme& s = *form.Map1.layer(second)->appliedScheme;
        EXPECT_EQ(s.breaks.front().startValue, 2) << c.what;
        EXPECT_EQ(s.breaks.back().endValue, 130) << c.what;
        EXPECT_FALSE(s.openBelow || s.openAbove) << c.what << ": nothing typed";
        // "Add Color Breaks" shows the second layer's bounds in its boxes.
        if (c.colour == cmdColorBreaks_Click) {
            EXPECT_EQ(form.txtBreakMin.text, "2");
            EXPECT_EQ(form.txtBreakMax.text, "130");
        }
    }
}

TEST_F(ClassSchemes, ValuesBeyondTypedBoundsGoIntoTheEndClasses) {
    const int h = layer({5, 20, 30, 60, 95});
    const struct {
        std::string min, max;
        Rgb firstShape, lastShape;
        std::string firstRow, lastRow;
    } cases[] = {
        {"20", "90", kStartBreakColors[0], kStartBreakColors[6], "\u2264 30", "\u2265 80"},
        {"20", "", kStartBreakColors[0], kStartBreakColors[6], "\u2264 30.7143", "84.2857 \u2013 95"},
        {"", "90", kStartBreakColors[0], kStartBreakColors[6], "5 \u2013 17.1429", "\u2265 77.8571"},
    };
    for (const auto& c : cases) {
        Label37_Click(form);
        Label38_Click(form);
        form.txtBreakMin.text = c.min;
        form.txtBreakMax.text = c.max;
        breaks();
        EXPECT_EQ(fills(h).front(), c.firstShape) << c.min << " .. " << c.max;
        EXPECT_EQ(fills(h).back(), c.lastShape) << c.min << " .. " << c.max;
        for (Rgb f : fills(h)) EXPECT_TRUE(isBreakColour(f)) << c.min << " .. " << c.max;
        const std::vector<std::string> rows = rowTexts(h);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows.front(), c.firstRow);
        EXPECT_EQ(rows.back(), c.lastRow);
    }
    // The gradient: a typed range holds every value, its strip says so.
    form.txtGradMin.text = "20";
    form.txtGradMax.text = "60";
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(fills(h).front(), kStartGradMinColor);
    EXPECT_EQ(fills(h).back(), kStartGradMaxColor);
    EXPECT_EQ(rowTexts(h), std::vector<std::string>{"\u2264 20 \u2013 \u2265 60"});
}

TEST_F(ClassSchemes, SameClassesGiveBothYearsOneColourForOneValue) {
    const int y2022 = layer({10, 20, 30, 40, 50, 60, 70, 80});
    breaks();
    const int y2023 = layer({5, 20, 40, 60, 80, 99});
    // Ticked with the first year active: the second takes its classes now.
    activate(y2022);
    form.chkSameClasses.value = 1;
    chkSameClasses_Click(form);
    ASSERT_TRUE(form.sharedClasses);
    EXPECT_EQ(form.sharedClasses->handle, y2022);
    const auto colourOf = [&](int h, double v) {
        const map::Shapefile& sf = *form.Map1.GetObject(h);
        for (long i = 0; i < sf.NumShapes(); ++i)
            if (sf.NumericCells(0).values[static_cast<std::size_t>(i)] == v)
                return fills(h)[static_cast<std::size_t>(i)];
        return Rgb(0);
    };
    for (double v : {20.0, 40.0, 60.0, 80.0}) EXPECT_EQ(colourOf(y2023, v), colourOf(y2022, v)) << v;
    EXPECT_EQ(colourOf(y2023, 5), colourOf(y2022, 10)) << "below every class: the first";
    EXPECT_EQ(colourOf(y2023, 99), colourOf(y2022, 80)) << "above every class: the last";
    // The legend lists the classes once.
    EXPECT_EQ(rowTexts(y2023), std::vector<std::string>{"Classes as y1.shp"});
    EXPECT_EQ(rowTexts(y2022).size(), 7u);
    // Coloured afterwards, with another method chosen: the second year
    // still takes the first year's classes, not classes of its own.
    activate(y2023);
    form.cmbClasses.SetListIndex(1);
    breaks();
    EXPECT_EQ(form.Map1.layer(y2023)->appliedScheme->breaks.front().startValue, 10);
    for (double v : {20.0, 40.0, 60.0, 80.0}) EXPECT_EQ(colourOf(y2023, v), colourOf(y2022, v)) << v;
    EXPECT_EQ(form.txtBreakColorLow[0].text, "10");
    // Unticked: the next colouring classes the layer on its own values.
    form.chkSameClasses.value = 0;
    chkSameClasses_Click(form);
    EXPECT_FALSE(form.sharedClasses);
    form.cmbClasses.SetListIndex(0);
    breaks();
    EXPECT_EQ(form.Map1.layer(y2023)->appliedScheme->breaks.front().startValue, 5);
    EXPECT_EQ(rowTexts(y2023).size(), 7u);
}

TEST_F(ClassSchemes, SameClassesTickedFirstShareTheNextColouring) {
    const int a = layer({1, 2, 3, 4, 5, 6, 7});
    const int b = layer({0, 3, 9});
    form.chkSameClasses.value = 1;
    chkSameClasses_Click(form);  // nothing coloured yet: nothing shared
    EXPECT_FALSE(form.sharedClasses);
    activate(a);
    breaks();
    ASSERT_TRUE(form.sharedClasses);
    const std::set<Rgb> used(fills(b).begin(), fills(b).end());
    for (Rgb c : used) EXPECT_TRUE(isBreakColour(c));
    EXPECT_EQ(fills(b)[0], kStartBreakColors[0]);
    EXPECT_EQ(fills(b)[2], kStartBreakColors[6]);
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
