// Shapes of a shapefile: points read straight from the .shp or through OGR,
// shapes of every kind, extents, bounds and selection by rectangle.
#include <gtest/gtest.h>

#include "file_patches.h"
#include "map/ogr_reader.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::map {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the named namespace and
// out of the anonymous one below. Failed comparisons of extents and the PrintToString calls then
// show the four numbers.
void PrintTo(const Extents& e, std::ostream* os) {
    *os << "[" << e.xMin << "," << e.yMin << " - " << e.xMax << "," << e.yMax << "]";
}

namespace {

using test::TempDir;

const std::vector<test::ColumnSpec> kOneColumn = {{"V", OFTReal, 10, 3}};

class ShapefileShapes : public ::testing::Test {
protected:
    // Each test starts with an empty cache, so what it reads comes from the files it wrote and not
    // from an earlier test.
    void SetUp() override { detail::cacheClear(); }
    // Five points: (0,0) (1,2) (2,4) (3,6) (4,8).
    std::string fivePoints(const std::string& name) {
        return test::writeShapefile(dir.file(name), wkbPoint, kOneColumn,
                                    test::pointRows({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
    }
    TempDir dir;
};

TEST_F(ShapefileShapes, PointsExtentsAndBounds) {
    Shapefile sf;
    ASSERT_TRUE(sf.Open(fivePoints("p.shp")));
    EXPECT_TRUE(sf.IsPointLayer());
    const std::vector<Point>& pts = sf.ShapePoints();
    ASSERT_EQ(pts.size(), 5u);
    for (long i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[static_cast<std::size_t>(i)].x, i);
        EXPECT_EQ(pts[static_cast<std::size_t>(i)].y, 2 * i);
        // Point i lies at (i, 2i), and its extents are a box without area: for i = 3 both corners
        // are (3, 6).
        EXPECT_EQ(sf.ShapeExtents(i), (Extents{double(i), 2.0 * i, double(i), 2.0 * i}));
        const Shape s = sf.ShapeByIndex(i);
        EXPECT_EQ(s.kind, ShapeKind::Point);
        ASSERT_EQ(s.parts.size(), 1u);
        ASSERT_EQ(s.parts[0].size(), 1u);
        EXPECT_EQ(s.parts[0][0].x, i);
    }
    // An index just past the end or below zero is answered with a null shape or default extents,
    // not with a failure.
    EXPECT_EQ(sf.ShapeByIndex(5).kind, ShapeKind::Null);
    EXPECT_EQ(sf.ShapeExtents(-1), Extents{});
    EXPECT_EQ(sf.Bounds(), (Extents{0, 0, 4, 8}));
    sf.SetBounds({-1, -2, 10, 20});
    EXPECT_EQ(sf.Bounds(), (Extents{-1, -2, 10, 20}));
    // Opened on the same path while sf still holds its changed bounds, so a change that reached
    // anything the two objects share would show up here.
    Shapefile other;
    ASSERT_TRUE(other.Open(sf.Path()));
    EXPECT_EQ(other.Bounds(), (Extents{0, 0, 4, 8})) << "SetBounds is for its own object only";
}

TEST_F(ShapefileShapes, SelectShapesMeetingARectangle) {
    Shapefile sf;
    ASSERT_TRUE(sf.Open(fivePoints("p.shp")));
    const struct {
        Extents rect;
        std::vector<long> expected;
    } cases[] = {
        {{0.5, 1, 3, 6}, {1, 2, 3}},  // edges count as meeting
        {{3, 6, 0.5, 1}, {1, 2, 3}},  // corners given the other way round
        {{-10, -10, 10, 10}, {0, 1, 2, 3, 4}}, {{4, 8, 4, 8}, {4}}, {{5, 0, 6, 100}, {}},
    };
    for (const auto& c : cases) {
        // The leftover 99 proves that SelectShapes replaces the contents of the vector instead of
        // appending, also when nothing is found. The return value is true exactly when the result
        // is not empty.
        std::vector<long> got{99};
        EXPECT_EQ(sf.SelectShapes(c.rect, got), !c.expected.empty()) << ::testing::PrintToString(c.rect);
        EXPECT_EQ(got, c.expected) << ::testing::PrintToString(c.rect);
    }
}

// A shape can be null for two reasons, no geometry in the .shp or a deleted record in the .dbf,
// and both must look the same to callers whichever way the file is read.
TEST_F(ShapefileShapes, DeletedAndNullShapesAreNullAtTheBoundsCentre) {
    std::vector<test::Row> rows = test::pointRows({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    rows[1].wkt.clear();  // a null shape
    const std::string shp = test::writeShapefile(dir.file("holes.shp"), wkbPoint, kOneColumn, rows);
    // Record 3, counted from zero, is marked deleted in the .dbf only. Its point (3, 6) is still
    // in the .shp, so a reader that ignores the flag would return it. The patch has to come before
    // Open.
    test::patchDbfDeletionFlag(test::dbfOf(shp), 3, '*');
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    // Null and deleted shapes keep their place in the count, so the indices of the shapes after
    // them do not shift.
    ASSERT_EQ(sf.NumShapes(), 5);
    // Straight from the .shp, and the same through OGR.
    const auto layout = detail::ogrReadLayout(shp);
    ASSERT_TRUE(layout.ok()) << layout.reason();
    detail::ShapeSet viaOgr;
    ASSERT_TRUE(detail::ogrReadShapes(shp, *layout, viaOgr));
    const std::vector<bool> expectedNull = {false, true, false, true, false};
    EXPECT_EQ(viaOgr.isNull, expectedNull);
    const Extents b = sf.Bounds();
    // The remaining points span (0,0) to (4,8), which makes the centre (2, 4). That is also where
    // shape 2 lies, so a position alone cannot tell a null shape; ShapeIsNull has to be asked.
    const Point centre{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    for (long i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(sf.ShapeByIndex(i).kind, expectedNull[k] ? ShapeKind::Null : ShapeKind::Point) << i;
        EXPECT_EQ(sf.ShapeIsNull(i), expectedNull[k]) << i;
        const Point p = sf.ShapePoints()[k];
        EXPECT_EQ(p.x, expectedNull[k] ? centre.x : viaOgr.points[k].x) << i;
        EXPECT_EQ(p.y, expectedNull[k] ? centre.y : viaOgr.points[k].y) << i;
    }
    EXPECT_TRUE(sf.ShapeIsNull(5));
    std::vector<long> got;
    EXPECT_TRUE(sf.SelectShapes({-100, -100, 100, 100}, got));
    EXPECT_EQ(got, (std::vector<long>{0, 2, 4}));
}

TEST_F(ShapefileShapes, EveryKindOfShapeThroughOgr) {
    const struct {
        std::string name;
        OGRwkbGeometryType type;
        std::string wkt;
        ShapeKind kind;
        // Parts are the rings of polygons, outer and inner alike, and the lines of polylines,
        // while a multipoint is a single part. The closing point of a ring counts, so the square
        // has 5 points.
        std::size_t parts;
        std::size_t firstPartPoints;
        Extents extents;
    } cases[] = {
        {"mpoint", wkbMultiPoint, "MULTIPOINT ((1 2),(3 -4))", ShapeKind::MultiPoint, 1, 2, {1, -4, 3, 2}},
        {"line", wkbLineString, "LINESTRING (0 0,5 1,2 7)", ShapeKind::Polyline, 1, 3, {0, 0, 5, 7}},
        {"mline",
         wkbMultiLineString,
         "MULTILINESTRING ((0 0,1 1),(4 4,5 6,7 8))",
         ShapeKind::Polyline,
         2,
         2,
         {0, 0, 7, 8}},
        {"poly",
         wkbPolygon,
         "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,3 2,3 3,2 2))",
         ShapeKind::Polygon,
         2,
         5,
         {0, 0, 10, 10}},
        {"mpoly",
         wkbMultiPolygon,
         "MULTIPOLYGON (((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5)))",
         ShapeKind::Polygon,
         2,
         4,
         {0, 0, 6, 6}},
    };
    for (const auto& c : cases) {
        // The second row has empty WKT and becomes a null shape, so each kind is also tested
        // beside one.
        const std::string shp = test::writeShapefile(dir.file(c.name + ".shp"), c.type, kOneColumn,
                                                     {{c.wkt, {"1"}}, {"", {"2"}}});
        Shapefile sf;
        ASSERT_TRUE(sf.Open(shp)) << c.name;
        EXPECT_FALSE(sf.IsPointLayer()) << c.name;
        const Shape s = sf.ShapeByIndex(0);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        ASSERT_EQ(s.parts.size(), c.parts) << c.name;
        EXPECT_EQ(s.parts[0].size(), c.firstPartPoints) << c.name;
        EXPECT_EQ(s.extents(), c.extents) << c.name;
        EXPECT_EQ(sf.ShapeExtents(0), c.extents) << c.name;
        EXPECT_EQ(sf.ShapeByIndex(1).kind, ShapeKind::Null) << c.name;
        EXPECT_EQ(sf.ShapeExtents(1), Extents{}) << c.name;
        // Layers that are not points also get one point for each shape; its x is that of the first
        // vertex in the first part.
        ASSERT_EQ(sf.ShapePoints().size(), 2u);
        EXPECT_EQ(sf.ShapePoints()[0].x, s.parts[0][0].x) << c.name;
        std::vector<long> got;
        EXPECT_TRUE(sf.SelectShapes(c.extents, got)) << c.name;
        EXPECT_EQ(got, std::vector<long>{0}) << c.name;
    }
}

TEST_F(ShapefileShapes, PolygonSelectionByExtents) {
    const std::string shp = test::writeShapefile(
        dir.file("squares.shp"), wkbPolygon, kOneColumn,
        {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", {"1"}}, {"POLYGON ((5 5,5 7,7 7,7 5,5 5))", {"2"}}});
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    std::vector<long> got;
    // The rectangle meets the first square only at (1,1) and the second only at (5,5), which is
    // enough.
    EXPECT_TRUE(sf.SelectShapes({1, 1, 5, 5}, got));  // touches both corners
    EXPECT_EQ(got, (std::vector<long>{0, 1}));
    // No vertex of the second square lies in this rectangle, so testing vertices alone would miss
    // it.
    EXPECT_TRUE(sf.SelectShapes({6, 6, 6.5, 6.5}, got));  // inside the second
    EXPECT_EQ(got, std::vector<long>{1});
    // The rectangle fits in the gap between the squares, and the index left in got by the previous
    // call must be gone.
    EXPECT_FALSE(sf.SelectShapes({2, 2, 4, 4}, got));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(sf.Bounds(), (Extents{0, 0, 7, 7}));
}

}  // namespace
}  // namespace tarvel::map
