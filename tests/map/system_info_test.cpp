// The map's coordinate system as a status line and a scale bar read it.
#include <string>

#include <gtest/gtest.h>

#include "map/system_info.h"

namespace tarvel::map {
namespace {

TEST(RoundBarLength, IsTheLargestOneTwoOrFiveTimesAPowerOfTenThatFits) {
    // For 137 the candidates 100 and 200 lie on either side, so 100 is the answer; for 999 it is
    // 500, as 1000 no longer fits. Zero and negative lengths give 0.
    const std::pair<double, double> cases[] = {{1, 1},     {1.9, 1},       {2, 2},     {4.99, 2},  {5, 5},
                                               {9.9, 5},   {10, 10},       {137, 100}, {260, 200}, {999, 500},
                                               {0.3, 0.2}, {12500, 10000}, {0, 0},     {-3, 0}};
    for (const auto& [max, expected] : cases) EXPECT_DOUBLE_EQ(roundBarLength(max), expected) << max;
}

TEST(SystemInfo, NamesAProjectedSystemWithItsCodeAndMetres) {
    const SystemInfo utm = systemInfo(CoordinateSystem::fromEpsg(32633));
    EXPECT_EQ(utm.epsg, 32633);
    EXPECT_EQ(utm.name, "WGS 84 / UTM zone 33N");
    EXPECT_DOUBLE_EQ(utm.metresPerUnit, 1);
    EXPECT_FALSE(utm.longLat);
    EXPECT_EQ(systemText(utm), "EPSG:32633 WGS 84 / UTM zone 33N");

    // A .prj that names no authority is still found among EPSG's systems.
    const std::string wkt = CoordinateSystem::fromEpsg(32633).wkt();
    std::string bareWkt = wkt;
    // Each pass cuts from the comma through the first closing bracket, which suffices because an
    // AUTHORITY node has no brackets nested in it.
    for (std::size_t at; (at = bareWkt.find(",AUTHORITY[")) != std::string::npos;)
        bareWkt.erase(at, bareWkt.find(']', at) + 1 - at);
    // With any code left in the text, the next check could pass by just reading it.
    ASSERT_EQ(bareWkt.find("AUTHORITY"), std::string::npos);
    EXPECT_EQ(systemInfo(CoordinateSystem::fromText(bareWkt)).epsg, 32633);

    const SystemInfo feet = systemInfo(CoordinateSystem::fromEpsg(2227));  // US survey feet
    // The tolerance is tight enough to tell this foot from the international one of 0.3048 m,
    // which differs by about 6e-7.
    EXPECT_NEAR(feet.metresPerUnit, 1200.0 / 3937.0, 1e-12);

    EXPECT_EQ(systemText(systemInfo(CoordinateSystem())), "unknown coordinate system");
}

TEST(LonLatConverter, GivesTheLongitudeAndLatitudeOfAMapPoint) {
    const LonLatConverter utm33(CoordinateSystem::fromEpsg(32633));
    // Zone 33 has its central meridian at 33 * 6 - 183 = 15 degrees, and UTM gives that meridian
    // the easting 500000.
    const std::optional<Point> centre =
        utm33.toLonLat({500000, 0});  // the zone's central meridian on the equator
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 15, 1e-9);
    EXPECT_NEAR(centre->y, 0, 1e-9);
    const std::optional<Point> north = utm33.toLonLat({500000, 5540000});
    ASSERT_TRUE(north);
    EXPECT_NEAR(north->x, 15, 1e-9);
    // The northing is only roughly that of 50 degrees, hence the wide tolerance.
    EXPECT_NEAR(north->y, 50.0, 0.05);
    // Without a defined system there is no conversion, and the optional comes back empty.
    EXPECT_FALSE(LonLatConverter(CoordinateSystem()).toLonLat({1, 2}));
}

}  // namespace
}  // namespace tarvel::map
