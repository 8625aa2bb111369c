// Picture boxes on screen: the drawing list replayed in the user frame, and a
// histogram of a real run drawn where its frame puts it.
#include <cmath>

#include <QTabWidget>

#include "gui/kit/picture_box_widget.h"
#include "gui/kit/picture_render.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

using gui::kit::FrameMapping;
using gui::kit::renderPictureBox;

const QColor kBack(224, 224, 224);

form_kit::PictureBox boxWithFrame(double left, double top, double right, double bottom) {
    form_kit::PictureBox box;
    box.backColor = rgb(224, 224, 224);
    box.Scale(left, top, right, bottom);
    return box;
}

TEST(FrameMappingTest, MapsTheFrameOntoTheWholeImage) {
    struct Case {
        form_kit::UserFrame frame;
        double x, y, px, py;
    };
    const Case cases[] = {
        {{0, 10, 100, 0}, 0, 10, 0, 0},       // y grows upwards: top-left corner
        {{0, 10, 100, 0}, 100, 0, 200, 100},  // bottom-right corner
        {{0, 10, 100, 0}, 50, 2.5, 100, 75}, {{-0.03, 1.03, 1.03, -0.03}, -0.03, -0.03, 0, 100},
        {{10, 0, 20, 5}, 15, 1, 100, 20},  // y grows downwards
    };
    for (const Case& c : cases) {
        const FrameMapping map(c.frame, QSize(200, 100));
        ASSERT_TRUE(map.valid());
        EXPECT_NEAR(map.toPixel(c.x, c.y).x(), c.px, 1e-9);
        EXPECT_NEAR(map.toPixel(c.x, c.y).y(), c.py, 1e-9);
    }
    EXPECT_FALSE(FrameMapping({1, 0, 1, 5}, QSize(10, 10)).valid());  // no width
    EXPECT_FALSE(FrameMapping({0, 3, 1, 3}, QSize(10, 10)).valid());  // no height
    EXPECT_FALSE(FrameMapping({0, NAN, 1, 0}, QSize(10, 10)).valid());
}

TEST(PictureRenderTest, DrawsBoxesLinesAndPointsInListOrder) {
    form_kit::PictureBox box = boxWithFrame(0, 100, 100, 0);  // 1 unit = 1 pixel, y up
    box.Box(10, 10, 30, 40, rgb(255, 0, 0), true);
    box.Box(10, 10, 30, 40, rgb(200, 0, 0), false);
    box.Line(0, 50.5, 99.9, 50.5, rgb(0, 0, 255));
    box.PSet(70.5, 80.5, rgb(0, 0, 255));
    box.Box(20, 0, 21, 100, rgb(0, 0, 0), true);  // over the red box
    const QImage img = renderPictureBox(box, QSize(100, 100));

    EXPECT_EQ(img.pixelColor(5, 5), kBack);
    EXPECT_EQ(img.pixelColor(15, 100 - 25), QColor(255, 0, 0));  // inside the filled box
    EXPECT_EQ(img.pixelColor(10, 100 - 25), QColor(200, 0, 0));  // its outline, left edge
    EXPECT_EQ(img.pixelColor(15, 100 - 40), QColor(200, 0, 0));  // top edge
    EXPECT_EQ(img.pixelColor(20, 100 - 25), QColor(0, 0, 0));    // the later box on top
    EXPECT_EQ(img.pixelColor(60, 49), QColor(0, 0, 255));        // the line across
    EXPECT_EQ(img.pixelColor(70, 19), QColor(0, 0, 255));        // the single point
    EXPECT_EQ(img.pixelColor(71, 19), kBack);                    // one pixel only
    EXPECT_EQ(img.pixelColor(70, 18), kBack);
}

TEST(PictureRenderTest, ClearedBoxShowsOnlyItsBackground) {
    form_kit::PictureBox box = boxWithFrame(0, 1, 1, 0);
    box.Box(0, 0, 1, 1, rgb(255, 0, 0), true);
    box.Cls();
    const QImage img = renderPictureBox(box, QSize(20, 10));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixelColor(x, y), kBack);
}

TEST(PictureRenderTest, FarOffOrUndefinedCoordinatesDrawOnlyWhatIsInside) {
    form_kit::PictureBox box = boxWithFrame(0, 10, 10, 0);
    box.Line(-1e300, 5, 1e300, 5, rgb(0, 255, 0));  // clipped to the box
    box.Line(NAN, 1, 3, 1, rgb(255, 0, 0));         // nothing
    box.PSet(INFINITY, 3, rgb(255, 0, 0));
    box.PSet(5, NAN, rgb(255, 0, 0));
    box.Box(-1e200, -1e200, 1e200, 2, rgb(0, 0, 255), true);
    box.Box(50, 50, 60, 60, rgb(255, 0, 0), false);  // entirely outside
    const QImage img = renderPictureBox(box, QSize(50, 50));
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) red += img.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(img.pixelColor(0, 25), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(49, 25), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(25, 49), QColor(0, 0, 255));
}

TEST(PictureRenderTest, AFrameWithoutAreaDrawsNothing) {
    form_kit::PictureBox box = boxWithFrame(0, 0, 1, 0);  // zero height, as with no counted point
    box.Box(0, 0, 1, 0, rgb(255, 0, 0), true);
    const QImage img = renderPictureBox(box, QSize(10, 10));
    EXPECT_EQ(img.pixelColor(5, 5), kBack);
}

using HistogramWidgetTest = WindowTest;

// The black and blue marker boxes of a histogram, as drawn by the run.
const form_kit::DrawCommand* markerOf(const form_kit::PictureBox& box, Rgb colour) {
    for (const form_kit::DrawCommand& c : box.commands())
        if (c.kind == form_kit::DrawKind::FilledBox && c.color == colour) return &c;
    return nullptr;
}

TEST_F(HistogramWidgetTest, ARenderedHistogramHasRedBarsAndItsMarkersWhereTheFramePutsThem) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    for (int k = 0; k < 2; ++k) {
        const form_kit::PictureBox& box = f.picHist[k];
        auto* w = get<gui::kit::PictureBoxWidget>(k == 0 ? "picHist(0)" : "picHist(1)");
        const QImage shown = w->grab().toImage();
        const QRect inner = w->contentsRect();
        const FrameMapping map(box.frame(), inner.size());
        ASSERT_TRUE(map.valid());

        // The tallest bar, filled red, its middle under the frame's mapping.
        const form_kit::DrawCommand* tallest = nullptr;
        for (const form_kit::DrawCommand& c : box.commands())
            if (c.kind == form_kit::DrawKind::FilledBox && c.color == rgb(255, 0, 0) &&
                (!tallest || c.y2 > tallest->y2))
                tallest = &c;
        ASSERT_TRUE(tallest);
        // Along its half height, inside its outline, the bar is red (but
        // where a marker crosses it).
        const QPointF left = map.toPixel(tallest->x1, tallest->y2 / 2);
        const QPointF right = map.toPixel(tallest->x2, tallest->y2 / 2);
        int redPixels = 0, pixels = 0;
        for (int x = static_cast<int>(left.x()) + 1; x < static_cast<int>(right.x()); ++x, ++pixels)
            redPixels += shown.pixelColor(inner.left() + x, inner.top() + static_cast<int>(left.y())) ==
                         QColor(255, 0, 0);
        EXPECT_GE(pixels, 3) << k;
        EXPECT_GE(redPixels, pixels - 2) << k;

        // Above the bars, at the mean's and the median's x: black and blue.
        for (const auto& [colour, expected] :
             {std::pair{rgb(0, 0, 0), QColor(0, 0, 0)}, std::pair{rgb(0, 0, 255), QColor(0, 0, 255)}}) {
            const form_kit::DrawCommand* marker = markerOf(box, colour);
            ASSERT_TRUE(marker) << k;
            const QPointF top = map.toPixel((marker->x1 + marker->x2) / 2, marker->y2);
            const QPoint at(static_cast<int>(std::floor(top.x())), 1);
            EXPECT_EQ(shown.pixelColor(inner.topLeft() + at), expected) << k;
        }
        // The background of the field's colour between the bars' top and the frame's top.
        EXPECT_EQ(shown.pixelColor(inner.topLeft() + QPoint(2, 1)),
                  k == 0 ? QColor(224, 224, 224) : QColor(192, 192, 255));
    }
}

TEST_F(HistogramWidgetTest, PlotsShowTheirPointsAndLines) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    showTab(get<QTabWidget>("SSTab1"), 1);
    auto* w = get<gui::kit::PictureBoxWidget>("picLine(0)");
    const QImage img = w->drawing();
    int blue = 0, red = 0, green = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            blue += c == QColor(0, 0, 255);
            red += c == QColor(255, 0, 0);
            green += c == QColor(0, 255, 0);
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(red, img.width() / 2);
    EXPECT_GT(green, img.width() / 2);
}

}  // namespace
}  // namespace tarvel::test
