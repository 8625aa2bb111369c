// A finished comparison or contour map whose layer the map cannot show (a
// grid without cells gives a picture the map refuses), or whose contours
// cannot be read: the reason is said, and none of its layers is added.
#include "forms/map_viewer/results_shown.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

using surface::ComparisonKind;

surface::Grid gridOfColumns(int columns) {
    surface::Grid g;
    g.geometry = {500000, 5000020, 10, columns, 2};
    g.values.assign(g.geometry.cellCount(), 1);
    return g;
}

surface::ComparisonLayer layerOfColumns(ComparisonKind kind, int columns) {
    return {kind, gridOfColumns(columns), surface::divergingRamp(0, 1)};
}

class ResultsShown : public Viewer {};

TEST_F(ResultsShown, AComparisonLayerTheMapCannotShowIsSaidAndNothingIsAdded) {
    surface::DifferenceSummary d;
    d.cells = 4;
    surface::Comparison shown;
    shown.layers = {layerOfColumns(ComparisonKind::Difference, 2),
                    layerOfColumns(ComparisonKind::Relative, 2)};
    shown.difference = d;
    showComparison(form, shown);
    ASSERT_EQ(legendTexts(), (std::vector<std::string>{"B / A − 1", "B − A"}));
    EXPECT_TRUE(dialogs.messages.empty());
    const std::string summary = form.lblComparison.caption;
    EXPECT_EQ(summary.rfind("B − A: mean 0", 0), 0u) << summary;

    // The second layer of the next comparison cannot be shown: its first
    // is taken away again, and the last comparison stays.
    surface::Comparison refused;
    refused.layers = {layerOfColumns(ComparisonKind::MeanRelative, 2), layerOfColumns(ComparisonKind::CV, 0)};
    refused.stability = surface::StabilitySummary{};
    showComparison(form, refused);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The layer \"CV\" cannot be shown on the map.");
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"B / A − 1", "B − A"}));
    EXPECT_EQ(form.Map1.NumLayers(), 2);
    EXPECT_EQ(form.comparisonLegends.size(), 2u);
    EXPECT_TRUE(form.lastDifference);
    EXPECT_FALSE(form.lastStability);
    EXPECT_EQ(form.lblComparison.caption, summary);
}

TEST_F(ResultsShown, AContourMapThatCannotBeShownIsSaidAndLeavesNoLayer) {
    struct Case {
        std::string name;
        int columns;
        std::string contours;  // the contours' file
        std::string message;   // empty: the reason the shapefile gives
    };
    const Case cases[] = {
        {"a surface without cells", 0, "", "The layer \"field Y IDW\" cannot be shown on the map."},
        {"contours that cannot be read", 2, dir.file("none.shp"), ""},
    };
    for (const Case& k : cases) {
        dialogs.messages.clear();
        surface::ContourMap m;
        m.surface = gridOfColumns(k.columns);
        m.contours.path = k.contours;
        m.surfaceName = "field Y IDW";
        m.contoursName = "field Y IDW contours";
        showContourMap(form, m, false);
        ASSERT_EQ(dialogs.messages.size(), 1u) << k.name;
        if (!k.message.empty()) EXPECT_EQ(dialogs.messages[0], k.message) << k.name;
        else EXPECT_FALSE(dialogs.messages[0].empty()) << k.name;
        EXPECT_EQ(form.lvLegend.count(), 0) << k.name;
        EXPECT_EQ(form.Map1.NumLayers(), 0) << k.name;
        EXPECT_TRUE(form.gridLayers.empty()) << k.name;
    }
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
