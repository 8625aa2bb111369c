// The mouse tools of the cursor modes, each on a fresh view of the map
// rectangle (0, 0) - (100, 100) in 200 x 200 pixels (scale 2, centre
// (50, 50)): what the release does to the view, the select box it gives,
// and what is drawn while the drag lasts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "map/map_tools.h"

namespace tarvel::map {
namespace {

Viewport freshView() {
    Viewport v(200, 200);
    v.FitExtents({0, 0, 100, 100});
    return v;
}

struct ReleaseCase {
    const char* what;
    int mode;
    MouseDrag drag;
    Extents shownAfter;                // the map rectangle the view shows after the release
    std::optional<SelectBox> selects;  // the select box given, if any
};

TEST(MapTools, TheReleaseInEachModeChangesTheViewOrGivesTheSelectBox) {
    const Extents unchanged{0, 0, 100, 100};
    const ReleaseCase cases[] = {
        // A click zooms in by the button's factor about the point, which stays put.
        {"zoom-in click", cmZoomIn, {{99, 101}, {100, 100}}, {15, 15, 85, 85}, std::nullopt},
        {"zoom-in click off centre", cmZoomIn, {{20, 180}, {20, 180}}, {3, 3, 73, 73}, std::nullopt},
        // A box zooms to it whichever corner the drag starts from; the top pixel row is the largest y.
        {"zoom-in box", cmZoomIn, {{20, 40}, {120, 140}}, {10, 30, 60, 80}, std::nullopt},
        {"zoom-in box dragged upwards", cmZoomIn, {{120, 140}, {20, 40}}, {10, 30, 60, 80}, std::nullopt},
        {"zoom-out click", cmZoomOut, {{100, 100}, {100, 100}}, {-15, -15, 115, 115}, std::nullopt},
        // A drag moves the map with the pointer: the point pressed, (50, 50), ends under the release.
        {"pan drag", cmPan, {{100, 100}, {140, 80}}, {-20, -10, 80, 90}, std::nullopt},
        {"pan click", cmPan, {{100, 100}, {102, 98}}, unchanged, std::nullopt},
        {"select box", cmSelection, {{120, 140}, {20, 40}}, unchanged, SelectBox{20, 120, 140, 40}},
        {"select click", cmSelection, {{50, 60}, {51, 61}}, unchanged, SelectBox{48, 54, 64, 58}},
        {"none", cmNone, {{20, 40}, {120, 140}}, unchanged, std::nullopt},
        {"a mode out of range", 7, {{20, 40}, {120, 140}}, unchanged, std::nullopt},
    };
    for (const ReleaseCase& c : cases) {
        Viewport view = freshView();
        const std::optional<SelectBox> box = toolFor(c.mode).release(view, c.drag);
        const Extents shown = view.VisibleExtents();
        EXPECT_NEAR(shown.xMin, c.shownAfter.xMin, 1e-9) << c.what;
        EXPECT_NEAR(shown.yMin, c.shownAfter.yMin, 1e-9) << c.what;
        EXPECT_NEAR(shown.xMax, c.shownAfter.xMax, 1e-9) << c.what;
        EXPECT_NEAR(shown.yMax, c.shownAfter.yMax, 1e-9) << c.what;
        ASSERT_EQ(box.has_value(), c.selects.has_value()) << c.what;
        if (!box) continue;
        EXPECT_EQ(box->left, c.selects->left) << c.what;
        EXPECT_EQ(box->right, c.selects->right) << c.what;
        EXPECT_EQ(box->bottom, c.selects->bottom) << c.what;
        EXPECT_EQ(box->top, c.selects->top) << c.what;
    }
}

struct DragCase {
    const char* what;
    int mode;
    MouseDrag drag;
    std::optional<Extents> band;
    Point offset;
};

TEST(MapTools, WhileTheDragLastsOnlyZoomInAndSelectDrawABoxAndOnlyPanMovesThePicture) {
    const MouseDrag far{{120, 140}, {20, 40}}, near{{50, 50}, {52, 48}};
    const Extents box{20, 40, 120, 140};
    const DragCase cases[] = {
        {"zoom-in drag", cmZoomIn, far, box, {}},
        {"zoom-in, still within a click", cmZoomIn, near, std::nullopt, {}},
        {"select drag", cmSelection, far, box, {}},
        {"select, still within a click", cmSelection, near, std::nullopt, {}},
        {"zoom-out drag", cmZoomOut, far, std::nullopt, {}},
        {"pan drag", cmPan, far, std::nullopt, {-100, -100}},
        {"pan, even within a click", cmPan, near, std::nullopt, {2, -2}},
        {"none", cmNone, far, std::nullopt, {}},
    };
    for (const DragCase& c : cases) {
        const MapTool& tool = toolFor(c.mode);
        const std::optional<Extents> band = tool.rubberBand(c.drag);
        ASSERT_EQ(band.has_value(), c.band.has_value()) << c.what;
        if (band) {
            EXPECT_EQ(band->xMin, c.band->xMin) << c.what;
            EXPECT_EQ(band->yMin, c.band->yMin) << c.what;
            EXPECT_EQ(band->xMax, c.band->xMax) << c.what;
            EXPECT_EQ(band->yMax, c.band->yMax) << c.what;
        }
        EXPECT_EQ(tool.panOffset(c.drag), c.offset) << c.what;
    }
}

}  // namespace
}  // namespace tarvel::map
