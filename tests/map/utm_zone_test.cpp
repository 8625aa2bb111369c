#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/projection.h"

namespace tarvel::map {
namespace {

// A centre that is not a number (a file with an infinite or NaN
// coordinate, or bounds whose sum overflowed) names no zone rather than
// an arbitrary one.
TEST(UtmZone, NoZoneForACentreThatIsNotFinite) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double lon, lat;
    };
    for (const Case& c :
         {Case{inf, 50.0}, Case{-inf, 50.0}, Case{nan, 50.0}, Case{9.0, inf}, Case{9.0, nan}}) {
        EXPECT_EQ(utmEpsgFor(c.lon, c.lat), 0) << c.lon << ", " << c.lat;
        EXPECT_FALSE(CoordinateSystem::fromEpsg(utmEpsgFor(c.lon, c.lat)).defined());
    }
    EXPECT_EQ(utmEpsgFor(1e308, 50.0) / 100, 326);  // huge but finite: still a zone
}

}  // namespace
}  // namespace tarvel::map
