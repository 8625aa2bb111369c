/*
 * Checks the table of logged quantities from three sides: its entries are well formed and found
 * again by number, chosen ones carry the expected unit and role, and the short names work as
 * column names. The last test feeds such names to the cleaning's column proposal, which ties the
 * spelling here to the recognition there.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/cleaning/column_roles.h"
#include "engine/isoxml/ddi_table.h"
#include "engine/isoxml/task_layer.h"

namespace tarvel::isoxml {
namespace {

TEST(DdiTable, EveryEntryHasADesignatorAndAUniqueShortDbaseName) {
    std::set<std::string> names;
    for (const DdiEntry& e : ddiTable()) {
        SCOPED_TRACE(e.designator);
        EXPECT_FALSE(e.designator.empty());
        EXPECT_GT(e.resolution, 0);
        // A dBASE field name holds at most 10 characters.
        EXPECT_LE(e.shortName.size(), 10u);
        EXPECT_TRUE(names.insert(std::string(e.shortName)).second) << e.shortName << " twice";
        // The time column stands beside the entries' columns, so no entry may take its name.
        EXPECT_NE(e.shortName, kTimeColumn);
        // The lookup must return the table's own entry, not a copy; of two entries sharing a
        // number, one would fail here.
        EXPECT_EQ(findDdi(e.ddi), &e);
    }
}

TEST(DdiTable, FindsTheYieldLogEntriesAndNothingElse) {
    const DdiEntry* mass = findDdi(0x0054);
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->designator, "Mass Per Area Yield");
    EXPECT_EQ(mass->unit, "mg/m²");
    EXPECT_EQ(mass->role, DdiRole::YieldMassPerArea);
    ASSERT_NE(findDdi(0x018D), nullptr);
    EXPECT_EQ(findDdi(0x018D)->unit, "mm/s");
    EXPECT_EQ(findDdi(0x008D)->role, DdiRole::WorkState);
    EXPECT_EQ(findDdi(0xE001), nullptr);
    EXPECT_EQ(findDdi(0x0000), nullptr);
    EXPECT_EQ(findDdi(0xFFFF), nullptr);
    EXPECT_EQ(unknownDdiName(0xE001), "DDI_0xE001");
    // The number is padded to four hexadecimal digits, which makes the name exactly 10 characters
    // long.
    EXPECT_EQ(unknownDdiName(0x00A), "DDI_0x000A");
}

TEST(DdiTable, HarvestEntriesAreTheCropMeasures) {
    for (std::uint16_t ddi : {0x0053, 0x0054, 0x0056, 0x0057, 0x0059, 0x005A, 0x00B5, 0x00B7})
        EXPECT_TRUE(isYieldEntry(ddi)) << std::hex << ddi;
    // This list mixes known entries such as 0x018D with the unknown 0xE001: an unknown number
    // counts as no yield entry.
    for (std::uint16_t ddi : {0x0043, 0x0063, 0x008D, 0x018D, 0x0107, 0xE001})
        EXPECT_FALSE(isYieldEntry(ddi)) << std::hex << ddi;
}

// The short names are meant for the cleaning's name recognition: a yield
// log's columns get their roles without the user naming them.
TEST(DdiTable, TheCleaningRecognisesTheShortNames) {
    using cleaning::Role;
    const std::vector<std::string> names{"GPS_STATUS", std::string(kTimeColumn),
                                         "YLD_MASS",   "MOISTURE",
                                         "WIDTH",      "SPEED",
                                         "WORK_STATE", "TOTAL_MASS",
                                         "EFF_SECS",   "DDI_0xE001"};
    // The choice holds positions in names, so reordering the list changes the numbers below; -1
    // means that no column fits the role.
    const cleaning::ColumnChoice choice = cleaning::proposeColumns(names);
    EXPECT_EQ(choice[Role::Time], 1);
    EXPECT_EQ(choice[Role::Yield], 2);
    EXPECT_EQ(choice[Role::Moisture], 3);
    EXPECT_EQ(choice[Role::Swath], 4);
    EXPECT_EQ(choice[Role::Speed], 5);
    EXPECT_EQ(choice[Role::Pass], -1);
    EXPECT_EQ(choice[Role::Heading], -1);
}

}  // namespace
}  // namespace tarvel::isoxml
