// The viewer's map canvas: labels culled where they would overlap, the ring
// of a highlighted point, and the mouse turned into clicks, drags, pan
// frames, wheel steps and drops.
#include <vector>

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_labels.h"
#include "gui/map_canvas/map_render.h"
#include "gui/map_canvas/map_view_widget.h"
#include "map/map_model.h"
#include "shapefile_fixture.h"

namespace tarvel::test {
namespace {

using gui::map_canvas::MapViewWidget;

// QImage leaves the pixels of a new picture undefined, so it is filled before anything is painted
// on it and counted.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The extents are as many map units wide and high as the viewport is in pixels, so one unit takes
// one pixel and the tests can give label places as if they were pixels.
map::Viewport unitView(int w, int h) {
    map::Viewport v(w, h);
    v.FitExtents({0, 0, double(w), double(h)});
    return v;
}

// One row of the culling table: the labels in the order they are offered, the number expected to
// be drawn, and a name printed when the row fails. Each label is a text, a colour and a map point.
struct LabelCase {
    const char* what;
    std::vector<map::MapLabel> labels;
    int drawn;
};

class LabelCulling : public ::testing::TestWithParam<LabelCase> {};

// paintLabels returns how many labels it drew, and that count is what the table checks. Order
// matters, since a label gives way to one drawn before it: in the stack row "a" is drawn at (100,
// 50), "b" and "c" fall on it and are left out, and "d" at (20, 20) is clear, which makes 2.
TEST_P(LabelCulling, DrawsOnlyLabelsThatDoNotOverlapEarlierOnes) {
    QImage img = blank(200, 100);
    EXPECT_EQ(gui::map_canvas::paintLabels(img, unitView(200, 100), GetParam().labels), GetParam().drawn)
        << GetParam().what;
}

// In the fourth row neither label counts: x 5000 lies far beyond the 200 pixel picture, and an
// empty text has nothing to draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelCulling,
    ::testing::Values(LabelCase{"two far apart", {{"12.5", 0, 30, 50}, {"13.5", 0, 160, 50}}, 2},
                      LabelCase{"one on top of another", {{"12.5", 0, 100, 50}, {"12.5", 0, 100, 50}}, 1},
                      LabelCase{"a near neighbour", {{"long label", 0, 100, 50}, {"x", 0, 102, 52}}, 1},
                      LabelCase{"off the picture and empty", {{"far", 0, 5000, 50}, {"", 0, 100, 50}}, 0},
                      LabelCase{"a stack then a free one",
                                {{"a", 0, 100, 50}, {"b", 0, 100, 50}, {"c", 0, 100, 51}, {"d", 0, 20, 20}},
                                2}));

// The point (100, 50) is the middle of the picture, so the 40 x 20 pixel box searched below is
// centred on it whichever way the map's y axis runs.
TEST(LabelPaint, WritesInTheLabelColourAtItsPoint) {
    QImage img = blank(200, 100);
    gui::map_canvas::paintLabels(img, unitView(200, 100),
                                 std::vector<map::MapLabel>{{"WWWW", rgb(255, 0, 0), 100, 50}});
    // A pixel counts as red when its red is high and its green low. White has green 255 and the
    // pale blends at the edges of letters have much green too, so neither is counted.
    int red = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 80; x < 120; ++x)
            if (img.pixelColor(x, y).red() > 150 && img.pixelColor(x, y).green() < 100) ++red;
    // A low bound rather than an exact count, because the number of fully coloured pixels depends
    // on the font at hand.
    EXPECT_GT(red, 5);
}

// The scale bar and north arrow on a 400 x 300 map at a metre a pixel: each
// in its own corner unless the data lie there, then in the next clear one.
TEST(MapDecorations, TheBarAndTheArrowTakeCornersClearOfTheData) {
    // The order of these values is used as an index: into the rectangles below and into the dark
    // pixel counts, where the bottom half gives 0, the top half 2, and the right half adds 1. A
    // pixel at (350, 20) counts for 2 + 1 = 3, TopRight.
    enum Corner { BottomLeft, BottomRight, TopLeft, TopRight };
    // Quarters of the picture in pixels as x, y, width and height. Pixel y grows downwards, so the
    // bottom corners start at 150.
    const QRectF corners[] = {{0, 150, 200, 150}, {200, 150, 200, 150}, {0, 0, 200, 150}, {200, 0, 200, 150}};
    // In the last row the bar takes the one clear corner, top left. The arrow then finds none and
    // stays in its own corner, top right, although data lie there.
    const struct {
        const char* what;
        std::vector<Corner> dataIn;
        Corner bar, arrow;
    } cases[] = {
        {"no data in a corner", {}, BottomLeft, TopRight},
        {"data bottom left", {BottomLeft}, BottomRight, TopRight},
        {"data bottom left and top right", {BottomLeft, TopRight}, BottomRight, TopLeft},
        {"data in three corners", {BottomLeft, BottomRight, TopRight}, TopLeft, TopRight},
    };
    map::Viewport view(400, 300);
    view.FitExtents({0, 0, 400, 300});
    for (const auto& c : cases) {
        gui::map_canvas::Decorations d{true, true, 1, {}};
        // Drawn in by 20 pixels on each side, so that the data touch no neighbouring quarter:
        // bottom left becomes x 20 to 180 and y 170 to 280.
        for (Corner k : c.dataIn) d.occupied.push_back(corners[k].adjusted(20, 20, -20, -20));
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        gui::map_canvas::paintDecorations(p, view, QRectF(img.rect()), d);
        p.end();
        // Dark pixels of the bar's black half and of the arrow, per corner.
        int dark[4] = {0, 0, 0, 0};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 64) ++dark[(y < 150 ? 2 : 0) + (x < 200 ? 0 : 1)];
        // Checked in both directions: the two expected corners must hold dark pixels and the other
        // two must hold none.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(dark[k] > 0, k == c.bar || k == c.arrow) << c.what << ", corner " << k;
    }
}

// On a map whose data cover every corner, the bar and the arrow lie on white
// boxes; with a corner free, the arrow has none and the bar's box lets the
// map show through.
TEST(MapDecorations, NoCornerFreeGivesTheBarAndTheArrowWhiteBoxes) {
    map::Viewport view(400, 300);
    view.FitExtents({0, 0, 400, 300});
    const struct {
        const char* what;
        std::vector<QRectF> occupied;
        bool boxes;
    } cases[] = {
        {"data everywhere", {QRectF(0, 0, 400, 300)}, true},
        {"no data", {}, false},
    };
    for (const auto& c : cases) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::red);  // the map's colours under the decorations
        QPainter p(&img);
        gui::map_canvas::paintDecorations(p, view, QRectF(img.rect()), {true, true, 1, c.occupied});
        p.end();
        // Only pure white is counted. A box that lets the red map through gives a pink and stays
        // out of the count, which is how the two kinds of box are told apart.
        int whiteTop = 0, whiteBottom = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 255, 255)) ++(y < 150 ? whiteTop : whiteBottom);
        // The arrow's white half is white either way: its box adds far more.
        EXPECT_EQ(whiteTop > 300, c.boxes) << c.what << ": " << whiteTop;
        EXPECT_EQ(whiteBottom > 300, c.boxes) << c.what << ": " << whiteBottom;
    }
}

TEST(PointHighlight, APointWithItsOwnOutlineGetsARingOthersNone) {
    TempShapefiles files;
    const std::string path = files.write("two", tableOf({{"V", {1, 2}}}));
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path));
    map::MapModel model;
    const int h = model.AddLayer(sf, true);
    // Shape 1 alone gets a line colour of its own; shape 0 keeps the layer's and serves as the
    // comparison.
    model.SetShapeLineColor(h, 1, rgb(255, 0, 0));
    const map::Viewport v = gui::map_canvas::fullExtentsViewport(model, QSize(60, 60));
    const QImage img = gui::map_canvas::renderMap(model, v, Qt::white);
    // Reads the pixel two to the right of the one holding the point. The ring passes there, while
    // a plain dot does not reach so far, as the white read at shape 0 shows.
    auto ringPixel = [&](long i) {
        const map::Point p = v.MapToPixel(sf.ShapePoints()[i]);
        return img.pixelColor(int(std::floor(p.x)) + 2, int(std::floor(p.y)));
    };
    EXPECT_EQ(ringPixel(1), QColor(255, 0, 0));
    EXPECT_EQ(ringPixel(0), QColor(Qt::white));
}

// What a file manager's drop delivers to the widget.
void dropOn(QWidget& w, const QMimeData& mime) {
    // sendEvent delivers at once and does not take the event over, so events on the stack will do
    // and the drop has been handled when this function returns. The enter event goes first, as in
    // a real drag.
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
}

// A canvas whose handlers note what the mouse did.
class CanvasTest : public ::testing::Test {
protected:
    // The handlers capture this fixture and write into its fields, which the tests then read.
    CanvasTest() {
        canvas.resize(200, 150);
        MapViewWidget::Handlers h;
        h.paint = [this](QSize s) {
            ++paints;
            QImage img(s, QImage::Format_RGB32);
            img.fill(Qt::white);
            // One black dot on white, by which a test can see how far the picture was moved.
            img.setPixelColor(10, 10, Qt::black);
            return img;
        };
        h.revision = [this] { return revision; };
        h.mouseDown = [this](QPoint p) { presses.push_back(p); };
        // Measured from the latest press, so a press has to come first. From (20, 20) to (50, 35)
        // the offset is (30, 15).
        h.mouseMove = [this](QPoint p) { offset = p - presses.back(); };
        h.mouseUp = [this](QPoint p) {
            releases.push_back(p);
            offset = {};
        };
        h.panOffset = [this] { return offset; };
        // The step count travels as the x of the second point; its y is unused.
        h.wheel = [this](QPoint p, int steps) { wheels.push_back({p, QPoint(steps, 0)}); };
        h.drop = [this](const QStringList& files) { drops = files; };
        canvas.setHandlers(h);
        canvas.show();
        // Lets the events of showing the canvas run now, so that they do not add to the paint
        // count in the middle of a test.
        QTest::qWait(1);
    }
    MapViewWidget canvas;
    unsigned revision = 1;
    int paints = 0;
    QPoint offset;
    std::vector<QPoint> presses, releases;
    std::vector<std::pair<QPoint, QPoint>> wheels;
    QStringList drops;
};

// The press at (20, 20) and the move to (50, 35) give an offset of (30, 15), which puts the dot
// from (10, 10) at (40, 25).
TEST_F(CanvasTest, ADragMovesTheCachedPictureByThePanOffsetWithoutRepainting) {
    // Fills the cache first, so that a later rise of the count could come only from the drag.
    canvas.picture();
    const int before = paints;
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&canvas, QPoint(50, 35));
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(40, 25), QColor(Qt::black));  // the dot at (10,10), moved
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(paints, before);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(50, 35));
    ASSERT_EQ(presses.size(), 1u);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], QPoint(50, 35));
}

// A wheel step is an angle of 120. The first event turns 240 and is reported as 2 steps; the
// second turns -60, half a step, and calls no handler, so one entry remains.
TEST_F(CanvasTest, TheWheelReportsWholeStepsAboutThePointer) {
    QWheelEvent up(QPointF(70, 60), canvas.mapToGlobal(QPointF(70, 60)), {}, QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &up);
    QWheelEvent half(QPointF(70, 60), canvas.mapToGlobal(QPointF(70, 60)), {}, QPoint(0, -60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &half);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].first, QPoint(70, 60));
    EXPECT_EQ(wheels[0].second.x(), 2);
}

// Three addresses are dropped: a file, the folder it lies in and a web address. The file alone
// reaches the handler, as a local path.
TEST_F(CanvasTest, ADropPassesFilesAndLeavesFoldersOut) {
    TempShapefiles files;
    const std::string a = files.write("a", tableOf({{"V", {1}}}));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                  QUrl::fromLocalFile(QString::fromStdString(files.dir().string())),
                  QUrl("https://example.invalid/b.shp")});
    dropOn(canvas, mime);
    ASSERT_EQ(drops.size(), 1);
    EXPECT_EQ(drops[0].toStdString(), a);
}

// The canvas keeps its picture for as long as the revision handler returns the same number. The
// second call at revision 1 is served from the cache; at revision 2 the picture is painted once
// more.
TEST_F(CanvasTest, ANewRevisionRepaintsTheSameOneDoesNot) {
    canvas.picture();
    const int before = paints;
    canvas.picture();
    EXPECT_EQ(paints, before);
    ++revision;
    canvas.picture();
    EXPECT_EQ(paints, before + 1);
}

}  // namespace
}  // namespace tarvel::test
