#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fieldgen/field_profile.h"
#include "fieldgen/harvest_simulator.h"

namespace {

using tarvel::fieldgen::HarvestSimulator;
using tarvel::fieldgen::standardFields;

int clockSeconds(const std::string& time) {
    return std::stoi(time.substr(11, 2)) * 3600 + std::stoi(time.substr(14, 2)) * 60 +
           std::stoi(time.substr(17, 2));
}

// Several harvest days: the clock runs one second a record, pauses at the
// turns, stays within working hours and carries over into the next date.
TEST(HarvestSimulator, ClockRunsThroughSeveralWorkingDays) {
    HarvestSimulator combine(standardFields()[1], 60000, 3);
    std::string previous;
    int days = 1;
    int turns = 0;
    for (int i = 0; i < 60000; ++i) {
        const auto r = combine.next();
        const std::string time(r.time.data());
        ASSERT_EQ(time.size(), 19u);
        ASSERT_GE(clockSeconds(time), 9 * 3600) << time;
        ASSERT_LT(clockSeconds(time), 20 * 3600) << time;
        if (!previous.empty()) {
            ASSERT_LT(previous, time) << "record " << r.objId;
            if (previous.substr(0, 10) != time.substr(0, 10)) ++days;
            else if (clockSeconds(time) - clockSeconds(previous) > 1) ++turns;
        }
        previous = time;
    }
    EXPECT_EQ(previous.substr(0, 8), "2023-10-");
    EXPECT_GE(days, 2);
    EXPECT_GT(turns, 10);
}

// Serpentine passes: consecutive passes run in opposite directions and lie
// side by side, one swath apart.
TEST(HarvestSimulator, PassesAlternateDirectionSideBySide) {
    HarvestSimulator combine(standardFields()[0], 5000, 8);
    struct PassTrack {
        double firstLat = 0, lastLat = 0, lonSum = 0;
        int count = 0;
    };
    std::vector<PassTrack> passes;
    for (int i = 0; i < 5000; ++i) {
        const auto r = combine.next();
        if (r.pass > static_cast<int>(passes.size())) {
            ASSERT_EQ(r.pass, static_cast<int>(passes.size()) + 1);
            passes.push_back({r.lat, r.lat, 0, 0});
        }
        PassTrack& track = passes.back();
        track.lastLat = r.lat;
        track.lonSum += r.lon;
        ++track.count;
    }
    ASSERT_GE(passes.size(), 4u);
    for (std::size_t p = 0; p + 2 < passes.size(); ++p) {  // the last pass may be cut short
        const double northward = passes[p].lastLat - passes[p].firstLat;
        const double next = passes[p + 1].lastLat - passes[p + 1].firstLat;
        EXPECT_LT(northward * next, 0.0) << "pass " << p + 1;
        EXPECT_GT(passes[p + 1].lonSum / passes[p + 1].count, passes[p].lonSum / passes[p].count);
    }
}

}  // namespace
