// Selection by geometry: shapes whose bounding box meets a rectangle but
// whose geometry does not are left out.
#include <gtest/gtest.h>

#include "map/shape_geometry.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

// Calls shapeMeetsRectangle on its own, with no file behind it. Rectangles are given as xMin,
// yMin, xMax, yMax. Merely touching counts as meeting: the diagonal reaches {5, 0, 6, 5} only at
// its corner (5, 5).
TEST(ShapeGeometry, ShapesMeetingARectangle) {
    const Shape diagonal{ShapeKind::Polyline, {{{0, 0}, {10, 10}}}};
    // The second part is a hole from 4 to 6 in both directions, wound against the outer ring. A
    // rectangle wholly in the hole misses the polygon; one from 3 to 5 crosses the hole's edge and
    // meets it.
    const Shape ring{
        ShapeKind::Polygon,
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}}};
    const Shape lShape{ShapeKind::Polygon, {{{0, 0}, {0, 10}, {2, 10}, {2, 2}, {10, 2}, {10, 0}, {0, 0}}}};
    const Shape twoPoints{ShapeKind::MultiPoint, {{{0, 0}, {10, 10}}}};
    const struct {
        const char* name;
        // The null case binds this reference to a temporary; brace initialisation of the array
        // keeps that temporary alive as long as `cases`.
        const Shape& shape;
        Extents rect;
        bool meets;
    } cases[] = {
        {"line through the box", diagonal, {4, 4, 6, 6}, true},
        {"box beside the line, inside its bounds", diagonal, {7, 1, 9, 3}, false},
        {"line touching a corner", diagonal, {5, 0, 6, 5}, true},
        {"box inside the polygon", lShape, {0.5, 0.5, 1.5, 1.5}, true},
        {"box in the notch of the L", lShape, {5, 5, 8, 8}, false},
        {"box in the hole", ring, {4.5, 4.5, 5.5, 5.5}, false},
        {"box across the hole's edge", ring, {3, 3, 5, 5}, true},
        {"box between the points", twoPoints, {4, 4, 6, 6}, false},
        {"box on a point", twoPoints, {9, 9, 11, 11}, true},
        {"null shape", Shape{}, {-100, -100, 100, 100}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(shapeMeetsRectangle(c.shape, c.rect), c.meets) << c.name;
}

TEST(ShapeGeometry, SelectShapesTestsGeometryNotBoxes) {
    detail::cacheClear();
    test::TempDir dir;
    const std::string shp =
        test::writeShapefile(dir.file("lines.shp"), wkbLineString, {{"V", OFTReal, 10, 3}},
                             {{"LINESTRING (0 0,10 10)", {"1"}},
                              {"LINESTRING (0 10,10 0)", {"2"}},
                              {"LINESTRING (20 20,30 30)", {"3"}}});
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    std::vector<long> got;
    EXPECT_TRUE(sf.SelectShapes({7, 1, 9, 3}, got));  // meets only the second line
    EXPECT_EQ(got, std::vector<long>{1});
    // Here x + y is at most 8, short of the second line's 10, and y exceeds x by at least 2, so
    // the first line misses as well. The return value tells whether something was selected.
    EXPECT_FALSE(sf.SelectShapes({1, 4, 2, 6}, got));  // inside both boxes, on neither line
}

}  // namespace
}  // namespace tarvel::map
