// Filter settings by name, the column roles' recognition and the times a
// time column may hold.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/cleaning/column_roles.h"
#include "engine/cleaning/filter_settings.h"
#include "engine/cleaning/time_text.h"

namespace tarvel::cleaning {
namespace {

TEST(FilterSettings, NamesInOrderAndEveryMainParameterExists) {
    const CleaningSettings s = CleaningSettings::defaults();
    // The order matters: the position in this list must be the filter's index in the settings,
    // which other code reaches by casting a FilterId.
    const char* names[] = {"position", "delay",    "header",  "pass_ends", "speed",
                           "swath",    "moisture", "overlap", "global",    "local"};
    for (int i = 0; i < kFilterCount; ++i) {
        const FilterSettings& f = s.filters[static_cast<std::size_t>(i)];
        EXPECT_EQ(f.name(), names[i]);
        EXPECT_EQ(filterByName(names[i]), f.id);
        EXPECT_TRUE(f.on);
        EXPECT_NE(f.find(f.mainParameter), nullptr) << names[i];
    }
    // Names are matched with their capitals, so a capital P makes the name unknown.
    EXPECT_FALSE(filterByName("Position"));
}

TEST(FilterSettings, AssignmentsAreTakenOrRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* messagePart;  // empty: accepted
    };
    // Some number forms are edge cases: a leading plus is accepted, which std::from_chars alone
    // would refuse, while "nan" is refused although the usual parsers read it. Text left over
    // after a number, as in 0.3x, refuses the whole assignment.
    const Case cases[] = {
        {"speed.widen=0.3", ""},
        {"delay.fixed_s=7", ""},
        {"local.radius_m=+40", ""},
        {"speed.widen", "NAME.PARAM=VALUE"},
        {"speedwiden=3", "NAME.PARAM=VALUE"},
        {"sped.widen=0.3", "no filter \"sped\""},
        {"speed.wide=0.3", "has no setting \"wide\""},
        {"speed.widen=abc", "\"abc\" is not a number"},
        {"speed.widen=0.3x", "is not a number"},
        {"speed.widen=", "is not a number"},
        {"swath.min_share=1.5", "between 0 and 1"},
        {"delay.fixed_s=nan", "is not a number"},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh defaults, so an accepted value cannot reach the next case.
        CleaningSettings s = CleaningSettings::defaults();
        const std::string why = applySetting(s, c.text);
        if (*c.messagePart == '\0') {
            EXPECT_EQ(why, "") << c.text;
        } else {
            EXPECT_NE(why.find(c.messagePart), std::string::npos) << c.text << ": " << why;
            // A refusal must leave the old value. If 0.3x were stored as 0.3 before the rest was
            // looked at, it would show here.
            EXPECT_EQ(s[FilterId::Speed].value("widen"),
                      CleaningSettings::defaults()[FilterId::Speed].value("widen"));
        }
    }
    // The cases above check only the answer for accepted texts; this checks that the value really
    // arrives.
    CleaningSettings s = CleaningSettings::defaults();
    ASSERT_EQ(applySetting(s, "local.radius_m=40"), "");
    EXPECT_EQ(s[FilterId::Local].value("radius_m"), 40);
}

TEST(FilterSettings, SwitchingOffTakesAListAndRefusesUnknownNamesWhole) {
    CleaningSettings s = CleaningSettings::defaults();
    // The space after the comma is allowed and is not part of the name.
    EXPECT_EQ(switchOff(s, "overlap, local"), "");
    EXPECT_FALSE(s[FilterId::Overlap].on);
    EXPECT_FALSE(s[FilterId::Local].on);
    EXPECT_TRUE(s[FilterId::Global].on);
    CleaningSettings t = CleaningSettings::defaults();
    // The known name comes first on purpose: global stays on only if the whole list is checked
    // before anything is switched.
    EXPECT_NE(switchOff(t, "global,overlaps").find("\"overlaps\""), std::string::npos);
    EXPECT_TRUE(t[FilterId::Global].on);
}

TEST(ColumnRoles, UsualNamesAreRecognisedAndUnusualOnesAreNot) {
    // The expected numbers are positions in this list, counted from 0. OBJ_ID and DISTANCE are
    // there as columns that fill none of the roles checked.
    const ColumnChoice usual =
        proposeColumns({"OBJ_ID", "TIME", "PASS_NUM", "SPEED", "SWATH_WDTH", "DISTANCE", "MOISTURE",
                        "YLD_MASS_W", "YLD_VOL_DR", "HEADING"});
    EXPECT_EQ(usual[Role::Yield], 8);  // the dry volume before the wet mass
    EXPECT_EQ(usual[Role::Time], 1);
    EXPECT_EQ(usual[Role::Pass], 2);
    EXPECT_EQ(usual[Role::Speed], 3);
    EXPECT_EQ(usual[Role::Swath], 4);
    EXPECT_EQ(usual[Role::Moisture], 6);
    EXPECT_EQ(usual[Role::Heading], 9);

    // Lower case is recognised too. The column "track" is taken as the heading and not as the
    // pass, which therefore stays at -1, the value for a role without a column.
    const ColumnChoice lower = proposeColumns({"yield", "gps_time_utc", "track", "h2o"});
    EXPECT_EQ(lower[Role::Yield], 0);
    EXPECT_EQ(lower[Role::Time], 1);
    EXPECT_EQ(lower[Role::Heading], 2);
    EXPECT_EQ(lower[Role::Moisture], 3);
    EXPECT_EQ(lower[Role::Pass], -1);

    // A person might guess what some of these names mean, but a role must stay empty rather than
    // be filled by a guess.
    const ColumnChoice odd =
        proposeColumns({"OBJ_ID", "CROP_MASS", "CLK", "LANE", "GROUND_V", "CUT_W", "WET_PCT", "COMPASS"});
    for (int r = 0; r < kRoleCount; ++r) EXPECT_EQ(odd.column[static_cast<std::size_t>(r)], -1) << r;
}

TEST(ColumnRoles, TheUnitANameCarries) {
    // The letters of a unit are not enough by themselves: T_HA has no yield name before them, and
    // PATHA merely ends in them. YLD_VOL_DR and YLD_MASS_W spell out no unit, yet theirs follows
    // from the known column name.
    const std::pair<std::string, std::string> cases[] = {
        {"YIELD_T_HA", "t/ha"},  {"yld_tha", "t/ha"},
        {"DRY_KG_HA", "kg/ha"},  {"ERTRAG_DT_HA", "dt/ha"},
        {"YLD_BU_AC", "bu/ac"},  {"YLD_VOL_DR", "bu/ac"},
        {"YLD_MASS_W", "lb/ac"}, {"YIELD", ""},
        {"TV_YIELD", ""},        {"T_HA", ""},
        {"PATHA", ""},
    };
    for (const auto& [name, unit] : cases) EXPECT_EQ(unitInName(name), unit) << name;
}

TEST(TimeText, TheUsualFormsReadAsSecondsAndOthersAsNothing) {
    const double day = 86400;
    // 2025-09-10 is day 20341 after 1970-01-01.
    const double base = 20341 * day;
    // The base is 20341 * 86400 = 1757462400, so the first text below must read as 1757462400 +
    // 28801 = 1757491201.
    struct Case {
        const char* text;
        double seconds;  // NaN: not a time
    };
    // With slashes and the year last, the month comes first: 09/10/2025 is 10 September, the same
    // day as the other dated forms. Blanks around a number are ignored. A month 13, an hour 25 or
    // a date without a clock makes the whole text no time, not a partly read one.
    const Case cases[] = {
        {"2025-09-10 08:00:01", base + 8 * 3600 + 1},
        {"2025/09/10 08:00:01", base + 8 * 3600 + 1},
        {"2025-09-10T08:00:01.5Z", base + 8 * 3600 + 1.5},
        {"09/10/2025 08:00:01", base + 8 * 3600 + 1},
        {"08:00:01", 8 * 3600 + 1},
        {"  1234.5 ", 1234.5},
        {"--:--:--", NAN},
        {"2025-13-10 08:00:01", NAN},
        {"2025-09-10 25:00:01", NAN},
        {"2025-09-10", NAN},
        {"", NAN},
    };
    for (const Case& c : cases) {
        const double s = secondsOfTimeText(c.text);
        // NaN never compares equal, so the unreadable texts are checked with isnan instead of
        // against the expected value.
        if (std::isnan(c.seconds)) EXPECT_TRUE(std::isnan(s)) << c.text;
        else EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
    }
}

}  // namespace
}  // namespace tarvel::cleaning
