// The field map view: the model's layers painted bottom first, points in
// their per-shape colours, the extents fitted with the aspect ratio kept,
// and a repaint when the model changes.
#include <set>

#include <QTabWidget>

#include "gui/map_canvas/map_render.h"
#include "gui/map_canvas/map_widget.h"
#include "map/map_model.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

using gui::map_canvas::fullExtentsViewport;
using gui::map_canvas::renderMap;

// The pixel that holds a map point.
QPoint pixelOf(const map::Viewport& v, const map::Point& p) {
    // toPoint rounds to the nearest whole coordinate, so a mapped x of 12.6 is sampled at 13.
    const map::Point px = v.MapToPixel(p);
    return QPointF(px.x, px.y).toPoint();
}

// GoogleTest builds a new fixture object for each test, so the shapefile is written afresh and no
// test sees another's changes.
class MapRenderTest : public ::testing::Test {
protected:
    // Four points at the corners of a 10 x 5 rectangle and one in its middle.
    void SetUp() override {
        // The table gives only the five values of V, 0 to 4; no coordinates are passed, so the
        // positions are those that write assigns.
        PointTable t = tableOf({{"V", {0, 1, 2, 3, 4}}});
        path = files.write("corners", t);
    }
    TempShapefiles files;
    std::string path;
};

// Without a layer there are no extents to fit, yet the viewport must still be usable and the
// picture must keep the requested size.
TEST_F(MapRenderTest, EmptyModelIsAllBackground) {
    map::MapModel model;
    const QImage img = renderMap(model, fullExtentsViewport(model, QSize(30, 20)), Qt::white);
    EXPECT_EQ(img.size(), QSize(30, 20));
    EXPECT_EQ(img.pixelColor(15, 10), QColor(Qt::white));
}

TEST_F(MapRenderTest, PointsAreDotsInTheirShapesFillColours) {
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path));
    map::MapModel model;
    const int h = model.AddLayer(sf, true);
    ASSERT_GE(h, 0);
    map::ColorScheme scheme;
    scheme.layerHandle = h;
    scheme.fieldIndex = 0;
    // The break spans the whole range of V, so all five points get a colour between yellow and
    // dark green.
    scheme.AddBreak({"test", rgb(255, 255, 0), rgb(0, 64, 0), 0, 4});
    ASSERT_TRUE(model.ApplyLegendColors(scheme));

    // The fixture puts point r at (r mod 50, r div 50): x = 0 .. 4 on one row.
    const QSize size(100, 40);
    // The same viewport draws the picture and locates the samples, so no pixel position is written
    // out by hand.
    const map::Viewport v = fullExtentsViewport(model, size);
    const QImage img = renderMap(model, v, Qt::white);
    const std::vector<map::Point>& pts = sf.ShapePoints();
    ASSERT_EQ(pts.size(), 5u);
    for (long i = 0; i < 5; ++i) {
        // The expected colour is read back from the model: the test shows that the renderer uses
        // each shape's own colour, not that the grading itself is right.
        const Rgb c = model.layers().front().shapeFillColors[i];
        EXPECT_EQ(img.pixelColor(pixelOf(v, pts[i])), QColor(redOf(c), greenOf(c), blueOf(c))) << i;
    }
    // Six pixels off the first point is background again, which bounds the size of a dot.
    EXPECT_EQ(img.pixelColor(pixelOf(v, pts[0]) - QPoint(0, 6)), QColor(Qt::white));
}

// Both layers come from one shapefile, so their dots coincide and a sampled pixel tells which was
// painted last. Hiding the top layer then brings out the red one.
TEST_F(MapRenderTest, LaterLayersArePaintedOverEarlierOnes) {
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path));
    map::MapModel model;
    const int bottom = model.AddLayer(sf, true);
    const int top = model.AddLayer(sf, true);
    model.SetShapeLayerFillColor(bottom, rgb(255, 0, 0));
    model.SetShapeLayerFillColor(top, rgb(0, 0, 255));
    const QSize size(60, 30);
    const map::Viewport v = fullExtentsViewport(model, size);
    const QPoint p = pixelOf(v, sf.ShapePoints()[2]);
    EXPECT_EQ(renderMap(model, v, Qt::white).pixelColor(p), QColor(0, 0, 255));
    model.SetLayerVisible(top, false);
    EXPECT_EQ(renderMap(model, v, Qt::white).pixelColor(p), QColor(255, 0, 0));
}

TEST_F(MapRenderTest, TheWidgetRepaintsWhenTheModelChanges) {
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path));
    // Declared before the widget that is given its address, so the model is destroyed after it.
    map::MapModel model;
    const int h = model.AddLayer(sf, true);
    model.SetShapeLayerFillColor(h, rgb(255, 0, 0));
    gui::map_canvas::MapWidget w;
    w.resize(80, 40);
    w.setModel(&model);
    // Asks for the image anew at each call, so a model change must show without another setModel.
    // Only exact matches count; blended edge pixels do not.
    auto countOf = [&](const QColor& c) {
        const QImage& img = w.mapImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GT(countOf(QColor(255, 0, 0)), 0);
    model.SetShapeLayerFillColor(h, rgb(0, 128, 0));
    EXPECT_EQ(countOf(QColor(255, 0, 0)), 0);
    EXPECT_GT(countOf(QColor(0, 128, 0)), 0);
    model.RemoveAllLayers();
    // Every one of the 3200 pixels must be white: no dot may survive the removal.
    EXPECT_EQ(countOf(QColor(Qt::white)), 80 * 40);
}

// A polygon: a square with a square hole.
std::string writeShapes(const std::filesystem::path& dir) {
    // In well-known text the first ring is the outer boundary and each later ring a hole, here 4
    // to 6 in both directions.
    return writeShapefile((dir / "shapes.shp").string(), wkbPolygon, {{"V", OFTReal, 10, 3}},
                          {{"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))", {"1"}}});
}

TEST_F(MapRenderTest, PolygonsAreFilledWithTheirHolesLeftOpen) {
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(writeShapes(files.dir())));
    map::MapModel model;
    const int h = model.AddLayer(sf, true);
    model.SetShapeLayerFillColor(h, rgb(0, 200, 0));
    model.SetShapeLayerLineColor(h, rgb(0, 0, 0));
    const QSize size(108, 108);  // 100 pixels for 10 units inside the margins
    const map::Viewport v = fullExtentsViewport(model, size);
    const QImage img = renderMap(model, v, Qt::white);
    // At 10 pixels a unit, (2, 2) lies 20 pixels inside two edges, (8, 5) 20 pixels from both the
    // hole and the right edge, and (5, 5) 10 pixels inside the hole, so the outline's width cannot
    // disturb these samples.
    auto at = [&](double x, double y) { return img.pixelColor(pixelOf(v, {x, y})); };
    EXPECT_EQ(at(2, 2), QColor(0, 200, 0));
    EXPECT_EQ(at(8, 5), QColor(0, 200, 0));
    EXPECT_EQ(at(5, 5), QColor(Qt::white));  // the hole
    EXPECT_EQ(at(0, 5), QColor(Qt::black));  // the outline
}

TEST(ImageLayerRender, ImagePixelsCoverTheirExtentsAndNoDataShowsWhatIsBelow) {
    map::MapModel model;
    map::RgbImage below;  // one red pixel over the whole 0 .. 4 x 0 .. 2
    below.width = below.height = 1;
    below.pixels = {rgb(255, 0, 0)};
    below.extents = {0, 0, 4, 2};
    map::RgbImage top;  // left half blue, right half no-data
    top.width = 2;
    top.height = 1;
    top.pixels = {rgb(0, 0, 255), rgb(1, 2, 3)};
    top.extents = {0, 0, 4, 2};
    // Equals the colour of the right pixel, which must therefore be left unpainted and let the red
    // layer through.
    top.noDataColor = rgb(1, 2, 3);
    ASSERT_GE(model.AddLayer(below, true), 0);
    ASSERT_GE(model.AddLayer(top, true), 0);
    map::Viewport v(80, 60);
    // The width allows 80 / 6 = 13.33 pixels a unit and the height 60 / 4 = 15; the smaller one
    // fits both.
    v.FitExtents({-1, -1, 5, 3});  // scale 13.33: the layers sit inside the picture
    const QImage img = renderMap(model, v, Qt::white);
    EXPECT_EQ(img.pixelColor(pixelOf(v, {1, 1})), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(pixelOf(v, {3, 1})), QColor(255, 0, 0));
    // This sample lies left of the layers' extents and the next one above them, so neither image
    // may spill over its edge.
    EXPECT_EQ(img.pixelColor(pixelOf(v, {-0.5, 1})), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(pixelOf(v, {2, 2.5})), QColor(Qt::white));
}

using FieldMapTest = WindowTest;

TEST_F(FieldMapTest, ARunColoursBothFieldMapsOnScreen) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    for (int k = 0; k < 2; ++k) {
        // The map's page has to be in front, or the visibility check below fails.
        showTab(get<QTabWidget>("SSTab2"), 2 + k);
        auto* w = get<gui::map_canvas::MapWidget>(k == 0 ? "Fmap(0)" : "Fmap(1)");
        ASSERT_TRUE(w->isVisible());
        const QImage img = w->grab().toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
        // Background, outline and one plain fill would give only a few colours; more than ten
        // needs graded points.
        EXPECT_GT(colours.size(), 10u) << "graded yield colours of field " << k + 1;
    }
}

}  // namespace
}  // namespace tarvel::test
