// The map model: layers by handle and in drawing order, their colours, and
// colour schemes graded over a column's values.
#include "map/map_model.h"

#include <gtest/gtest.h>

#include "file_patches.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

using test::TempDir;

// Builds a fresh MapModel in each test, adds layers from two small shapefiles or an image, and
// checks what the model then reports. AddLayer hands out a handle, which names the layer for as
// long as it exists; its position in the drawing order is a separate number that changes with
// moves and removals. Changes that alter the picture also change revision(), which the tests
// compare before and after a call. Colour schemes are filled in first and then applied to a layer
// through the handle and column they carry.
constexpr Rgb kYellow = rgb(255, 255, 0);
constexpr Rgb kDarkGreen = rgb(0, 64, 0);

// The expected extents below come from these two files: the seven points (i, 2i) cover (0, 0) to
// (6, 12), and the one polygon covers (10, 10) to (30, 30).
class MapModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is shared by the whole process, so it is emptied before this test's files are
        // written and opened.
        detail::cacheClear();
        // Yields 10, 15, 20, 5, 25, a blank cell, 12.5.
        const std::string shp = test::writeShapefile(
            dir.file("yield.shp"), wkbPoint, {{"YLD", OFTReal, 10, 3}},
            test::pointRows({{"10"}, {"15"}, {"20"}, {"5"}, {"25"}, {std::nullopt}, {"12.5"}}));
        ASSERT_TRUE(points.Open(shp));
        const std::string poly =
            test::writeShapefile(dir.file("area.shp"), wkbPolygon, {{"V", OFTReal, 10, 3}},
                                 {{"POLYGON ((10 10,10 30,30 30,30 10,10 10))", {"1"}}});
        ASSERT_TRUE(polygons.Open(poly));
    }
    TempDir dir;
    Shapefile points, polygons;
};

TEST_F(MapModelTest, HandlesAreNeverReused) {
    MapModel m;
    // A Shapefile that was never opened is refused, and the refusal uses up no handle: the next
    // layer still gets 0.
    EXPECT_EQ(m.AddLayer(Shapefile{}, true), -1);
    EXPECT_EQ(m.NumLayers(), 0);
    const int a = m.AddLayer(points, true), b = m.AddLayer(polygons, false), c = m.AddLayer(points, true);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(m.NumLayers(), 3);
    EXPECT_EQ(m.LayerName(a), "yield.shp");
    EXPECT_EQ(m.LayerName(b), "area.shp");
    EXPECT_FALSE(m.layer(b)->visible);
    EXPECT_EQ(m.layer(a)->shapefile->NumShapes(), 7);
    EXPECT_TRUE(m.RemoveLayer(b));
    // Removing the same handle twice is harmless and reported by false.
    EXPECT_FALSE(m.RemoveLayer(b));
    EXPECT_EQ(m.layer(b), nullptr);
    // Removing the middle layer moves c from position 2 to 1, while its handle stays 2.
    EXPECT_EQ(m.LayerPosition(c), 1);
    m.RemoveAllLayers();
    EXPECT_EQ(m.NumLayers(), 0);
    // Even after all layers are gone the count goes on from 3, so a handle kept from before cannot
    // reach a new layer.
    EXPECT_EQ(m.AddLayer(points, true), 3);
    m.SetLayerName(3, "Field 1");
    EXPECT_EQ(m.LayerName(3), "Field 1");
    EXPECT_EQ(m.LayerName(99), "");
}

TEST_F(MapModelTest, DrawingOrderAndMoves) {
    MapModel m;
    const int a = m.AddLayer(points, true), b = m.AddLayer(polygons, true), c = m.AddLayer(points, true);
    // Reads the handles from position 0, the bottom, to the top.
    auto order = [&] {
        std::vector<int> h;
        for (int p = 0; p < m.NumLayers(); ++p) h.push_back(m.LayerHandle(p));
        return h;
    };
    EXPECT_EQ(order(), (std::vector<int>{a, b, c}));  // the newest on top
    // Moves take a position, not a handle. Position 0 changes places with 1, so a, b, c becomes b,
    // a, c.
    EXPECT_TRUE(m.MoveLayerUp(0));                    // towards the top
    EXPECT_EQ(order(), (std::vector<int>{b, a, c}));
    // The top layer cannot go higher; a refused move returns false and leaves the order as it was.
    EXPECT_FALSE(m.MoveLayerUp(2));
    EXPECT_TRUE(m.MoveLayerDown(2));
    EXPECT_EQ(order(), (std::vector<int>{b, c, a}));
    EXPECT_FALSE(m.MoveLayerDown(0));
    EXPECT_FALSE(m.MoveLayerUp(-1));
    EXPECT_FALSE(m.MoveLayerDown(3));
    // LayerPosition goes from handle to position and LayerHandle the other way; both answer -1
    // when there is nothing to find.
    EXPECT_EQ(m.LayerPosition(a), 2);
    EXPECT_EQ(m.LayerPosition(42), -1);
    EXPECT_EQ(m.LayerHandle(3), -1);
    EXPECT_EQ(m.LayerHandle(-1), -1);
}

TEST_F(MapModelTest, LayerColoursSetEveryShape) {
    MapModel m;
    const int p = m.AddLayer(points, true), q = m.AddLayer(polygons, true);
    // Taken after the last AddLayer, and no layer is added or removed afterwards, so both pointers
    // show the state each setter leaves.
    const Layer* lp = m.layer(p);
    const Layer* lq = m.layer(q);
    EXPECT_TRUE(lp->pointLayer);
    EXPECT_FALSE(lq->pointLayer);
    // All seven records get a colour, including the one whose cell is blank.
    EXPECT_EQ(lp->shapeFillColors,
              std::vector<Rgb>(7, rgb(0, 0, 255)));  // a point layer's fill is its point colour
    EXPECT_EQ(lq->shapeFillColors, std::vector<Rgb>(1, rgb(255, 192, 255)));
    EXPECT_EQ(m.ShapeLayerLineColor(q), rgb(0, 0, 0));

    m.SetShapeFillColor(p, 2, rgb(1, 2, 3));
    m.SetShapeLineColor(p, 3, rgb(4, 5, 6));
    m.SetShapeFillColor(p, 7, rgb(9, 9, 9));  // no such shape: ignored
    EXPECT_EQ(lp->shapeFillColors[2], rgb(1, 2, 3));
    EXPECT_EQ(lp->shapeLineColors[3], rgb(4, 5, 6));

    // A colour for the whole layer replaces those of single shapes, so shape 2 loses the one set
    // above.
    m.SetShapeLayerFillColor(p, rgb(10, 20, 30));
    EXPECT_EQ(lp->shapeFillColors, std::vector<Rgb>(7, rgb(10, 20, 30)));
    EXPECT_EQ(m.ShapeLayerFillColor(p), rgb(10, 20, 30));
    m.SetShapeLayerLineColor(p, rgb(7, 7, 7));
    EXPECT_EQ(lp->shapeLineColors, std::vector<Rgb>(7, rgb(7, 7, 7)));
    // For a point layer this also sets the fill: the colours of all shapes change and
    // ShapeLayerFillColor returns the new one.
    m.SetShapeLayerPointColor(p, rgb(0, 200, 0));
    EXPECT_EQ(lp->shapeFillColors, std::vector<Rgb>(7, rgb(0, 200, 0)));
    EXPECT_EQ(m.ShapeLayerFillColor(p), rgb(0, 200, 0));
    m.SetShapeLayerPointColor(q, rgb(0, 200, 0));  // a polygon layer's fills stay
    EXPECT_EQ(lq->shapeFillColors, std::vector<Rgb>(1, rgb(255, 192, 255)));
    EXPECT_EQ(lq->pointColor, rgb(0, 200, 0));
    // An unknown handle gives an empty optional, as 0 would be a valid colour (black).
    EXPECT_FALSE(m.ShapeLayerFillColor(99).has_value());
}

TEST_F(MapModelTest, LegendColoursGradeBetweenTheBreakColours) {
    // Yellow at 10 to dark green at 20: 15 is half way, (127.5, 159.5, 0)
    // rounded to nearest.
    const struct {
        std::string name;
        // Turning the range round turns the colours round. From 20 down to 10, the value 12.5 is
        // three quarters of the way: red 255 * 0.25 = 63.75 gives 64, and green 255 - 191 * 0.75 =
        // 111.75 gives 112.
        std::vector<ColorBreak> breaks;
        // For the first case 12.5 is a quarter of the way from 10 to 20: red 255 * 0.75 = 191.25
        // gives 191, and green 255 - 191 * 0.25 = 207.25 gives 207.
        std::vector<Rgb> expected;  // per shape: 10, 15, 20, 5, 25, blank, 12.5
    } cases[] = {
        {"yellow to dark green over [10, 20]",
         {{"test", kYellow, kDarkGreen, 10, 20}},
         {kYellow, rgb(128, 160, 0), kDarkGreen, 0, 0, 0, rgb(191, 207, 0)}},
        {"range given high to low",
         {{"test", kYellow, kDarkGreen, 20, 10}},
         {kDarkGreen, rgb(128, 160, 0), kYellow, 0, 0, 0, rgb(64, 112, 0)}},
        {"start equals end", {{"test", kYellow, kDarkGreen, 15, 15}}, {0, kYellow, 0, 0, 0, 0, 0}},
        {"first matching break wins",
         {{"a", rgb(255, 0, 0), rgb(255, 0, 0), 0, 12.5}, {"b", rgb(0, 0, 255), rgb(0, 0, 255), 10, 30}},
         {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 0, 255), 0, rgb(255, 0, 0)}},
        {"no breaks", {}, {0, 0, 0, 0, 0, 0, 0}},
    };
    // Both ends of a break belong to it, which is why 12.5 fits both "a" and "b" and the order
    // decides. A break whose ends are equal has no length to grade over; it takes in only that one
    // value and gives it the start colour.
    for (const auto& c : cases) {
        MapModel m;
        const int h = m.AddLayer(points, true);
        m.SetShapeLayerFillColor(h, 0);  // shapes outside every break keep this
        ColorScheme scheme;
        scheme.layerHandle = h;
        scheme.fieldIndex = 0;
        for (const auto& b : c.breaks) scheme.AddBreak(b);
        const unsigned before = m.revision();
        EXPECT_TRUE(m.ApplyLegendColors(scheme)) << c.name;
        // The revision changes even with no breaks, where each fill stays as it was, because the
        // applied scheme is new.
        EXPECT_NE(m.revision(), before) << c.name;
        EXPECT_EQ(m.layer(h)->shapeFillColors, c.expected) << c.name;
        ASSERT_TRUE(m.layer(h)->appliedScheme) << c.name;  // kept for a legend
        EXPECT_EQ(m.layer(h)->appliedScheme->breaks.size(), c.breaks.size()) << c.name;
    }
}

TEST_F(MapModelTest, LegendColoursNeedTheLayerAndColumn) {
    MapModel m;
    const int h = m.AddLayer(points, true);
    ColorScheme scheme;
    // The break covers each yield in the column, so the refusals below can only come from the
    // handle or the column.
    scheme.AddBreak({"test", kYellow, kDarkGreen, 0, 100});
    // No layer has this handle, as only one was added.
    scheme.layerHandle = h + 1;
    scheme.fieldIndex = 0;
    EXPECT_FALSE(m.ApplyLegendColors(scheme));
    scheme.layerHandle = h;
    // The file has the single column 0, so 1 is just past the end.
    scheme.fieldIndex = 1;
    EXPECT_FALSE(m.ApplyLegendColors(scheme));
    scheme.fieldIndex = -1;
    EXPECT_FALSE(m.ApplyLegendColors(scheme));
    // A refused scheme must not have coloured part of the layer; the fills are still the default
    // blue.
    EXPECT_EQ(m.layer(h)->shapeFillColors, std::vector<Rgb>(7, rgb(0, 0, 255)));
    EXPECT_FALSE(m.layer(h)->appliedScheme);  // a scheme that failed is not kept
}

// An empty layer (a field without points, contours of a flat surface) has no
// place on the map: it does not pull the full extent out to (0, 0).
TEST_F(MapModelTest, EmptyLayersAreLeftOutOfTheFullExtent) {
    // One file for each kind of geometry, with a column but no records.
    const struct {
        const char* name;
        OGRwkbGeometryType type;
    } empties[] = {
        {"no_points.shp", wkbPoint}, {"no_lines.shp", wkbLineString}, {"no_areas.shp", wkbPolygon}};
    for (const auto& c : empties) {
        Shapefile empty;
        ASSERT_TRUE(
            empty.Open(test::writeShapefile(dir.file(c.name), c.type, {{"LEVEL", OFTReal, 10, 3}}, {})));
        ASSERT_EQ(empty.NumShapes(), 0);
        MapModel m;
        m.AddLayer(empty, true);
        EXPECT_EQ(m.FullExtents(), Extents{}) << c.name;  // nothing to show
        // The empty layer stands both below and above the polygon, so neither order may let it in.
        // If its zero extents were merged, xMin would be 0 instead of 10.
        m.AddLayer(polygons, true);
        m.AddLayer(empty, true);
        EXPECT_EQ(m.FullExtents(), (Extents{10, 10, 30, 30})) << c.name;
    }
}

TEST_F(MapModelTest, FullExtentsOfVisibleLayersAndRevisions) {
    MapModel m;
    EXPECT_EQ(m.FullExtents().xMax, 0);
    unsigned r = m.revision();
    // Remembers the revision it has just seen, so each check covers only the calls made since the
    // one before.
    auto bumped = [&] {
        const bool changed = m.revision() != r;
        r = m.revision();
        return changed;
    };
    const int p = m.AddLayer(points, true);
    EXPECT_TRUE(bumped());
    const int q = m.AddLayer(polygons, true);
    // The union of both layers: the lower corner comes from the points and the upper one from the
    // polygon.
    Extents e = m.FullExtents();
    EXPECT_EQ(e.xMin, 0);
    EXPECT_EQ(e.yMin, 0);
    EXPECT_EQ(e.xMax, 30);
    EXPECT_EQ(e.yMax, 30);
    m.SetLayerVisible(q, false);
    EXPECT_TRUE(bumped());
    // A hidden layer does not count, which leaves the points' own (6, 12).
    e = m.FullExtents();
    EXPECT_EQ(e.xMax, 6);
    EXPECT_EQ(e.yMax, 12);
    m.MoveLayerUp(0);
    EXPECT_TRUE(bumped());
    m.SetShapeLayerLineColor(p, 1);
    EXPECT_TRUE(bumped());
    m.SetShapeFillColor(p, 0, 1);
    EXPECT_TRUE(bumped());
    m.RemoveLayer(q);
    EXPECT_TRUE(bumped());
    m.RemoveAllLayers();
    EXPECT_TRUE(bumped());
}

}  // namespace
}  // namespace tarvel::map

namespace tarvel::map {
namespace {

// A 2 x 1 image over x 40 .. 60, y 0 .. 5, its right pixel no-data.
RgbImage smallImage() {
    RgbImage img;
    img.width = 2;
    img.height = 1;
    // AddLayer accepts an image only if it has width * height pixels, here 2 * 1.
    img.pixels = {rgb(10, 20, 30), rgb(0, 0, 0)};
    img.extents = {40, 0, 60, 5};
    img.noDataColor = rgb(0, 0, 0);
    return img;
}

TEST_F(MapModelTest, ImageLayersTakePartInEveryGenericOperation) {
    MapModel m;
    const int p = m.AddLayer(points, true);
    // Images and shapefiles share one list, one run of handles and one drawing order.
    const int g = m.AddLayer(smallImage(), true);
    ASSERT_GE(g, 0);
    EXPECT_EQ(m.NumLayers(), 2);
    EXPECT_EQ(m.LayerHandle(1), g);
    // An image comes without a file path, so it has no name until one is set.
    EXPECT_EQ(m.LayerName(g), "");
    m.SetLayerName(g, "grid.asc");
    EXPECT_EQ(m.LayerName(g), "grid.asc");
    // GetObject gives the shapefile of a layer, and an image layer has none.
    EXPECT_EQ(m.GetObject(g), nullptr);
    EXPECT_NE(m.GetObject(p), nullptr);
    EXPECT_EQ(m.LayerExtents(g), (Extents{40, 0, 60, 5}));
    EXPECT_EQ(m.FullExtents().xMax, 60);
    m.SetLayerVisible(g, false);
    EXPECT_EQ(m.FullExtents().xMax, 6);
    EXPECT_TRUE(m.MoveLayerDown(1));
    EXPECT_EQ(m.LayerPosition(g), 0);
    EXPECT_TRUE(m.RemoveLayer(g));
    EXPECT_EQ(m.NumLayers(), 1);

    RgbImage bad = smallImage();
    // One pixel is left for a 2 x 1 image, so it is refused.
    bad.pixels.pop_back();
    EXPECT_EQ(m.AddLayer(bad, true), -1);
    // Starts again from a good image, so that the extents without width are the only reason for
    // the next refusal.
    bad = smallImage();
    bad.extents.xMax = bad.extents.xMin;
    EXPECT_EQ(m.AddLayer(bad, true), -1);
}

TEST_F(MapModelTest, ShapefileOperationsDoNothingForAnImageLayer) {
    MapModel m;
    const int g = m.AddLayer(smallImage(), true);
    // Read after AddLayer, which changes the revision itself; from here on it must stand still.
    const unsigned before = m.revision();
    m.SetShapeLayerFillColor(g, kYellow);
    m.SetShapeLayerLineColor(g, kYellow);
    m.SetShapeLayerPointColor(g, kYellow);
    m.SetShapeFillColor(g, 0, kYellow);
    m.SetShapeLineColor(g, 0, kYellow);
    // The handle exists and the scheme has a break, so the refusal is due to the kind of layer.
    ColorScheme scheme;
    scheme.layerHandle = g;
    scheme.fieldIndex = 0;
    scheme.AddBreak({"test", kYellow, kDarkGreen, 0, 100});
    EXPECT_FALSE(m.ApplyLegendColors(scheme));
    EXPECT_EQ(m.revision(), before);
    EXPECT_FALSE(m.ShapeLayerFillColor(g));
    EXPECT_FALSE(m.ShapeLayerLineColor(g));
    EXPECT_FALSE(m.layer(g)->appliedScheme);
}

}  // namespace
}  // namespace tarvel::map
