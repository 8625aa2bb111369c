#include "map/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "surface_fixture.h"

namespace tarvel::map {
namespace {

using surface::test::TempFolder;

TEST(UtmZone, FromLongitudeAndHemisphere) {
    struct Case {
        double lon, lat;
        int epsg;
    };
    // Zones are 6 degrees wide, counted from 180 west: -93.6 gives (180 - 93.6) / 6 = 14.4, so
    // zone 15. Northern codes are 32600 plus the zone, southern ones 32700 plus it. The equator
    // counts as north, and 180 east wraps round to zone 1 instead of giving a zone 61.
    for (const Case& c : {Case{-93.6, 42.0, 32615}, Case{-93.6, -42.0, 32715}, Case{179.9, 0.0, 32660},
                          Case{-180.0, 10.0, 32601}, Case{180.0, 10.0, 32601}, Case{3.0, 51.0, 32631},
                          Case{-0.001, -0.001, 32730}}) {
        EXPECT_EQ(utmEpsgFor(c.lon, c.lat), c.epsg) << c.lon << ", " << c.lat;
    }
}

TEST(Transform, LongitudeFirstToUtmAndBack) {
    const CoordinateSystem wgs84 = CoordinateSystem::fromEpsg(4326);
    const CoordinateSystem utm15 = CoordinateSystem::fromEpsg(32615);
    ASSERT_TRUE(wgs84.isLongLat());
    ASSERT_FALSE(utm15.isLongLat());
    // On the zone's central meridian at the equator: the false easting.
    std::vector<Point> pts{{-93.0, 0.0}, {-93.62, 42.01}};
    ASSERT_TRUE(transformPoints(wgs84, utm15, pts));
    EXPECT_NEAR(pts[0].x, 500000.0, 1e-6);
    EXPECT_NEAR(pts[0].y, 0.0, 1e-6);
    // The second point lies 0.62 degrees west of the meridian, about 51 km at this latitude, so
    // its easting is near 449000.
    EXPECT_GT(pts[1].x, 440000.0);
    EXPECT_LT(pts[1].x, 460000.0);
    EXPECT_GT(pts[1].y, 4.6e6);
    ASSERT_TRUE(transformPoints(utm15, wgs84, pts));
    EXPECT_NEAR(pts[1].x, -93.62, 1e-9);
    EXPECT_NEAR(pts[1].y, 42.01, 1e-9);
}

// Many points are converted on several threads: the same values bit for
// bit as in small calls on one thread, and one point that cannot be
// converted still fails the whole call and leaves the points alone.
TEST(Transform, ManyPointsAsInSmallCalls) {
    const CoordinateSystem wgs84 = CoordinateSystem::fromEpsg(4326);
    const CoordinateSystem utm15 = CoordinateSystem::fromEpsg(32615);
    std::vector<Point> many;
    for (int i = 0; i < 200000; ++i) many.push_back({-93.7 + (i % 997) * 1e-4, 41.9 + (i / 997) * 1e-4});
    std::vector<Point> pieces = many;
    const std::size_t piece = 50000;
    for (std::size_t start = 0; start < pieces.size(); start += piece) {
        std::vector<Point> part(pieces.begin() + static_cast<long>(start),
                                pieces.begin() + static_cast<long>(start + piece));
        ASSERT_TRUE(transformPoints(wgs84, utm15, part));
        std::copy(part.begin(), part.end(), pieces.begin() + static_cast<long>(start));
    }
    std::vector<Point> bad = many;
    std::vector<Point> inPlace = many;
    ASSERT_TRUE(transformPoints(wgs84, utm15, many));
    EXPECT_TRUE(many == pieces);
    // Converted where they are, a piece at a time: the same bits.
    ASSERT_TRUE(transformPointsInPlace(wgs84, utm15, inPlace));
    EXPECT_TRUE(inPlace == pieces);

    bad[150001] = {-93.0, 100.0};  // beyond the pole
    const std::vector<Point> before = bad;
    std::string reason;
    EXPECT_FALSE(transformPoints(wgs84, utm15, bad, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(bad == before);
    reason.clear();
    std::vector<Point> badInPlace = before;
    EXPECT_FALSE(transformPointsInPlace(wgs84, utm15, badInPlace, &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(Transform, UnknownSystemLeavesPointsAlone) {
    std::vector<Point> pts{{1, 2}};
    std::string reason;
    EXPECT_FALSE(transformPoints(CoordinateSystem(), CoordinateSystem::fromEpsg(4326), pts, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(pts[0], (Point{1, 2}));
    EXPECT_FALSE(CoordinateSystem::fromText("not a coordinate system").defined());
}

TEST(ShapefileSystem, ReadFromItsPrj) {
    TempFolder tmp;
    const std::vector<surface::SurfacePoint> pts{{-93.6, 42.0, 1}, {-93.5, 42.1, 2}};
    struct Case {
        int epsg;
        bool defined, longLat;
    };
    // Code 0 makes the fixture write the shapefile without a coordinate system, which must read
    // back as undefined and not as longitude/latitude.
    for (const Case& c : {Case{4326, true, true}, Case{32615, true, false}, Case{0, false, false}}) {
        const std::string path = tmp.file("p" + std::to_string(c.epsg) + ".shp");
        surface::test::writePointShapefile(path, pts, c.epsg);
        const CoordinateSystem cs = CoordinateSystem::ofVectorFile(path);
        EXPECT_EQ(cs.defined(), c.defined) << c.epsg;
        EXPECT_EQ(cs.isLongLat(), c.longLat) << c.epsg;
    }
    EXPECT_FALSE(CoordinateSystem::ofVectorFile(tmp.file("missing.shp")).defined());
}

// The system of a file asked for again is the file's as it is now: a file
// written anew with another .prj, or without one, gives that.
TEST(ShapefileSystem, FollowsTheFileWrittenAgain) {
    TempFolder tmp;
    const std::vector<surface::SurfacePoint> pts{{-93.6, 42.0, 1}, {-93.5, 42.1, 2}};
    const std::string path = tmp.file("again.shp");
    struct Step {
        int epsg;
        bool defined, longLat;
    };
    for (const Step& s :
         {Step{4326, true, true}, Step{32615, true, false}, Step{0, false, false}, Step{4326, true, true}}) {
        std::filesystem::remove(tmp.file("again.prj"));
        surface::test::writePointShapefile(path, pts, s.epsg);
        for (int ask = 0; ask < 2; ++ask) {
            const CoordinateSystem cs = CoordinateSystem::ofVectorFile(path);
            EXPECT_EQ(cs.defined(), s.defined) << s.epsg;
            EXPECT_EQ(cs.isLongLat(), s.longLat) << s.epsg;
        }
    }
}

}  // namespace
}  // namespace tarvel::map
