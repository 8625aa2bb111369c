// The column lookup both commands share: names in any letter case of any
// script, then 0-based indices, and the nearest name for a misspelling.
#include "app/column_lookup.h"

#include <gtest/gtest.h>

namespace tarvel::app {
namespace {

TEST(ColumnLookup, ByNameInAnyCaseOfAnyScriptThenByIndex) {
    const struct {
        std::vector<std::string> names;
        std::string col;
        int index;
    } cases[] = {
        {{"V", "NAME"}, "name", 1},
        {{"V", "NAME"}, "1", 1},
        {{"V", "NAME"}, "2", -1},
        {{"V", "NAME"}, "yield", -1},
        {{"1", "X"}, "1", 0},  // a name first
        {{"V", "NAME"}, "-0", -1},
        {{"V", "NAME"}, "+1", -1},
        {{"V", "NAME"}, "", -1},
        {{"H\xC3\x96HE", "ERTRAG\xC3\x96"}, "ertrag\xC3\xB6", 1},                       // ö finds Ö
        {{"\xCE\xA0\xCE\x9F\xCE\xA3\xCE\x9F"}, "\xCF\x80\xCE\xBF\xCF\x83\xCE\xBF", 0},  // Greek ΠΟΣΟ, ποσο
        {{"YLD", "X", "yld"}, "Yld", 0},  // the first of equal names
    };
    for (const auto& c : cases) EXPECT_EQ(columnIndex(c.names, c.col), c.index) << c.col;
    EXPECT_EQ(columnsNamed({"YLD", "X", "yld"}, "yld"), (std::vector<int>{0, 2}));
}

TEST(ColumnLookup, TheNearestNameOfAMisspelling) {
    const std::vector<std::string> names = {"OBJECTID", "YLD_VOL_DR", "ELEVATION", "SPEED"};
    const struct {
        std::string col;
        std::optional<std::string> nearest;
    } cases[] = {
        {"YLD_VOLDR", "YLD_VOL_DR"},                                // one letter dropped
        {"yld_vol_dr2", "YLD_VOL_DR"}, {"ELEVATOIN", "ELEVATION"},  // two neighbours swapped
        {"ELEVETOIN", "ELEVATION"},                                 // and one changed
        {"ELVETOIN", std::nullopt},                                 // three apart
        {"SPD", std::nullopt},                                      // two of three letters: too far
        {"BUSHELS", std::nullopt},     {"X", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nearestColumnName(names, c.col), c.nearest) << c.col;
    EXPECT_EQ(noColumnMessage(names, "YLD_VOLDR", "field_a.shp"),
              "no column YLD_VOLDR in field_a.shp; did you mean YLD_VOL_DR? Columns: OBJECTID, YLD_VOL_DR, "
              "ELEVATION, "
              "SPEED");
    EXPECT_EQ(noColumnMessage({"A"}, "BUSHELS", "b.shp"), "no column BUSHELS in b.shp; Columns: A");
    EXPECT_EQ(noColumnMessage({}, "V", "empty.shp"), "no column V in empty.shp; Columns: none");
}

}  // namespace
}  // namespace tarvel::app
