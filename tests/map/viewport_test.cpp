// The viewport: fitting extents with the aspect kept, map <-> pixel both
// ways, zoom, pan and the previous extents.
#include <gtest/gtest.h>

#include <cmath>

#include "map/viewport.h"

namespace tarvel::map {
namespace {

void expectNear(const Point& got, const Point& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(ViewportFit, KeepsTheAspectRatioAndCentres) {
    struct Case {
        Extents e;
        int width, height;
        double scale;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 220, 120, 11},    // height decides: (120 - 2*5) / 10
        {{0, 0, 100, 10}, 120, 220, 1.1},  // width decides
        {{5, 5, 5, 25}, 100, 50, 2},       // no width: the height decides
        {{3, 4, 3, 4}, 100, 50, 1},        // one point
        {{0, 0, 10, 10}, 6, 6, 0.1},       // margins wider than the view: one pixel left
    };
    for (const Case& c : cases) {
        Viewport v(c.width, c.height);
        v.FitExtents(c.e, 5);
        EXPECT_NEAR(v.Scale(), c.scale, 1e-12);
        const Point centre{(c.e.xMin + c.e.xMax) / 2, (c.e.yMin + c.e.yMax) / 2};
        expectNear(v.MapToPixel(centre), {c.width / 2.0, c.height / 2.0}, "centre");
        // North is up.
        EXPECT_LE(v.MapToPixel({c.e.xMin, c.e.yMax}).y, v.MapToPixel({c.e.xMin, c.e.yMin}).y);
    }
}

TEST(ViewportFit, ExtentsNearTheLargestDoublesKeepAFiniteCentre) {
    // min + max overflows here; the centre lies between them.
    Viewport v(100, 100);
    v.FitExtents({1e308, 1.5e308, 1.6e308, 1.7e308}, 5);
    const Point centre = v.PixelToMap({50, 50});
    EXPECT_DOUBLE_EQ(centre.x, 1.3e308);
    EXPECT_DOUBLE_EQ(centre.y, 1.6e308);
}

TEST(ViewportPixels, MapAndPixelBothWays) {
    // A 200 x 100 view of x 0 .. 20, y 0 .. 10 (scale 10, centre (10, 5)),
    // and the same map fitted into 100 x 100 with a 10-pixel margin (scale 4).
    Viewport wide(200, 100);
    wide.FitExtents({0, 0, 20, 10});
    Viewport square(100, 100);
    square.FitExtents({0, 0, 20, 10}, 10);
    struct Case {
        const Viewport* v;
        Point map, pixel;
    };
    const Case cases[] = {
        {&wide, {0, 10}, {0, 0}},                                      // top left corner
        {&wide, {20, 0}, {200, 100}},                                  // bottom right corner
        {&wide, {10, 5}, {100, 50}},                                   // centre
        {&wide, {2.5, 7.5}, {25, 25}}, {&wide, {-1, 11}, {-10, -10}},  // outside the view
        {&square, {10, 5}, {50, 50}},  {&square, {0, 10}, {10, 30}},
        {&square, {20, 0}, {90, 70}},  {&square, {0, 0}, {10, 70}},
    };
    for (const Case& c : cases) {
        expectNear(c.v->MapToPixel(c.map), c.pixel, "map to pixel");
        expectNear(c.v->PixelToMap(c.pixel), c.map, "pixel to map");
    }
    const Extents shown = square.VisibleExtents();
    EXPECT_NEAR(shown.xMin, -2.5, 1e-12);
    EXPECT_NEAR(shown.xMax, 22.5, 1e-12);
    EXPECT_NEAR(shown.yMin, -7.5, 1e-12);
    EXPECT_NEAR(shown.yMax, 17.5, 1e-12);
}

class ViewportNavigation : public ::testing::Test {
protected:
    void SetUp() override { v.FitExtents({0, 0, 20, 10}); }  // scale 10, centre (10, 5)
    Viewport v{200, 100};
};

TEST_F(ViewportNavigation, ZoomAboutAPointKeepsThatPointUnderItsPixel) {
    const Point pixel{50, 20};
    const Point anchor = v.PixelToMap(pixel);
    ASSERT_TRUE(v.ZoomAbout(pixel, 2));
    EXPECT_NEAR(v.Scale(), 20, 1e-12);
    expectNear(v.MapToPixel(anchor), pixel, "anchor");
    ASSERT_TRUE(v.ZoomAbout(pixel, 0.25));
    EXPECT_NEAR(v.Scale(), 5, 1e-12);
    expectNear(v.MapToPixel(anchor), pixel, "anchor after zooming out");
    for (double bad : {0.0, -2.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(v.ZoomAbout(pixel, bad));
    EXPECT_NEAR(v.Scale(), 5, 1e-12);
}

TEST_F(ViewportNavigation, ZoomToARectangleShowsItWhole) {
    ASSERT_TRUE(v.ZoomToRectangle({4, 7, 2, 5}));  // corners in any order
    EXPECT_NEAR(v.Scale(), 50, 1e-12);             // height 2 over 100 pixels decides
    expectNear(v.Centre(), {3, 6}, "centre");
    EXPECT_FALSE(v.ZoomToRectangle({1, 1, 1, 1}));  // a click is no rectangle
    EXPECT_NEAR(v.Scale(), 50, 1e-12);
}

// Zooming in stops at a smallest view, where neighbouring pixels still show
// different places, so that "Zoom Out" brings the view back step by step;
// near the origin and at a field's UTM coordinates.
TEST(ViewportLimits, ZoomingInStopsAtASmallestViewThatZoomingOutLeaves) {
    const Extents fields[] = {{-10, -5, 10, 5}, {405000, 4674000, 406000, 4675000}};
    for (const Extents& field : fields) {
        Viewport v(513, 457);
        v.FitExtents(field, 8);
        for (int step = 0; step < 1000; ++step)
            v.ZoomAbout({100, 100}, 1.2);  // the wheel, far beyond any use
        const Extents smallest = v.VisibleExtents();
        EXPECT_GT(smallest.xMax - smallest.xMin, 0) << field.xMin;
        EXPECT_GT(v.PixelToMap({1, 0}).x, v.PixelToMap({0, 0}).x)
            << "neighbouring pixels are different places";
        EXPECT_TRUE(std::isfinite(v.Scale()));
        v.ZoomAbout({100, 100}, 1.2);
        EXPECT_EQ(v.VisibleExtents(), smallest) << "no further in";
        ASSERT_TRUE(v.ZoomAbout({256.5, 228.5}, 1 / 1.3));  // "Zoom Out"
        const Extents out = v.VisibleExtents();
        EXPECT_NEAR((out.xMax - out.xMin) / (smallest.xMax - smallest.xMin), 1.3, 1e-6) << field.xMin;
        // A rubber band smaller than the smallest view shows the smallest view.
        ASSERT_TRUE(v.ZoomToRectangle({field.xMin, field.yMin, field.xMin + 1e-9, field.yMin + 1e-9}));
        const Extents band = v.VisibleExtents();
        EXPECT_NEAR((band.xMax - band.xMin) / (smallest.xMax - smallest.xMin), 1, 1e-3) << field.xMin;
    }
    // Far out, the view stays finite, and zooming in comes back.
    Viewport v(513, 457);
    v.FitExtents({0, 0, 10, 10});
    for (int step = 0; step < 10000; ++step) v.ZoomAbout({100, 100}, 0.5);
    EXPECT_GT(v.Scale(), 0);
    EXPECT_TRUE(std::isfinite(v.VisibleExtents().xMax - v.VisibleExtents().xMin));
    const double far = v.Scale();
    v.ZoomAbout({100, 100}, 2);
    EXPECT_EQ(v.Scale(), 2 * far);
}

TEST_F(ViewportNavigation, PanMovesTheMapWithTheDrag) {
    const Point before = v.PixelToMap({100, 50});
    v.PanByPixels(30, -20);
    expectNear(v.MapToPixel(before), {130, 30}, "dragged point");
    EXPECT_NEAR(v.Scale(), 10, 1e-12);
}

TEST_F(ViewportNavigation, PreviousGoesBackOneStepAndReturns) {
    Viewport fresh(10, 10);
    EXPECT_FALSE(fresh.PreviousExtents());
    const Extents full = v.VisibleExtents();
    v.ZoomAbout({100, 50}, 4);
    const Extents zoomed = v.VisibleExtents();
    ASSERT_TRUE(v.PreviousExtents());
    EXPECT_EQ(v.VisibleExtents(), full);
    ASSERT_TRUE(v.PreviousExtents());
    EXPECT_EQ(v.VisibleExtents(), zoomed);
    v.PanByPixels(10, 0);
    ASSERT_TRUE(v.PreviousExtents());
    EXPECT_EQ(v.VisibleExtents(), zoomed);
}

TEST_F(ViewportNavigation, ANewPixelSizeKeepsCentreAndScale) {
    v.SetPixelSize(400, 0);
    EXPECT_EQ(v.Width(), 400);
    EXPECT_EQ(v.Height(), 1);
    EXPECT_NEAR(v.Scale(), 10, 1e-12);
    expectNear(v.MapToPixel({10, 5}), {200, 0.5}, "centre");
}

}  // namespace
}  // namespace tarvel::map
