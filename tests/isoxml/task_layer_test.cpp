/*
 * Checks readTaskLayers from end to end: a fixture writes the harvest data set into a temporary
 * folder, the reader turns its time logs into layers, and the tests compare points, columns, units
 * and notes with values worked out from the raw records. The folder is read with and without a
 * task id, and the same data once more from a zip that has to give equal layers. The last test
 * checks timeText on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/cleaning/time_text.h"
#include "engine/isoxml/task_layer.h"
#include "harvest_data_set.h"
#include "shapefile_fixture.h"
#include "task_data_writer.h"

namespace tarvel::isoxml {
namespace {

using test::TempDir;

bool anyNoteHas(const std::vector<std::string>& notes, const std::string& part) {
    for (const std::string& n : notes)
        if (n.find(part) != std::string::npos) return true;
    return false;
}

// Throws for an unknown name instead of returning a null pointer, so a wrong column name fails the
// test with that name in the message. The reference points into layer and is valid only as long as
// that lives.
const LayerColumn& columnOf(const TaskLayer& layer, const std::string& name) {
    const LayerColumn* c = layer.column(name);
    if (!c) throw std::runtime_error("no column " + name);
    return *c;
}

// GoogleTest makes a new fixture object for each test, so every test starts from its own freshly
// written files.
class HarvestTask : public ::testing::Test {
protected:
    void SetUp() override { test::writeHarvestDataSet(dir.path()); }
    TempDir dir;
};

TEST_F(HarvestTask, ChoosesTheHarvestTaskAndNamesTheOther) {
    auto read = readTaskLayers(dir.path().string());
    // A failed read has no value to dereference, so the test must stop here and print the reason.
    ASSERT_TRUE(read) << read.reason();
    ASSERT_EQ(read->tasks.size(), 2u);
    // chosen is an index into tasks. TASKDATA.XML lists TSK1 first, so getting TSK2 shows that the
    // reader does not simply take the first task.
    EXPECT_EQ(read->tasks[read->chosen].id, "TSK2");
    EXPECT_TRUE(anyNoteHas(read->notes, "TSK2 (Harvest wheat)")) << read->notes.size();
    EXPECT_TRUE(anyNoteHas(read->notes, "TSK1 (Tillage)"));
    ASSERT_EQ(read->layers.size(), 2u);
    EXPECT_EQ(read->layers[0].timeLog, "TLG00001");
    EXPECT_EQ(read->layers[1].timeLog, "TLG00002");
}

TEST_F(HarvestTask, FirstLogScaledAsTheDeviceDescriptionPresentsIt) {
    auto read = readTaskLayers(dir.path().string());
    ASSERT_TRUE(read) << read.reason();
    const TaskLayer& layer = read->layers[0];
    // Four records, one without a fix: three points.
    ASSERT_EQ(layer.size(), 3u);
    EXPECT_NEAR(layer.latitude[0], 52.1234567, 1e-9);
    EXPECT_NEAR(layer.longitude[0], 5.7654321, 1e-9);
    // Index 2 is the fourth record: the third, at 14:03:09.250, has status 0 and gives no point.
    EXPECT_NEAR(layer.latitude[2], 52.1234867, 1e-9);
    EXPECT_EQ(layer.time, (std::vector<std::string>{"2024-08-15 14:03:07.250", "2024-08-15 14:03:08.250",
                                                    "2024-08-15 14:03:10.250"}));

    struct Expected {
        std::string name, designator, unit;
        DdiRole role;
        std::vector<double> values;
    };
    // Yield mg/m² × 0.01 → kg/ha with 1 decimal; moisture ppm × 0.0001 → %
    // rounded to 1 decimal (17.5432 → 17.5); width (raw − 500) × 0.001 m;
    // speed and work state without a presentation: the dictionary's
    // resolution and unit. A value absent from a record carries on; the
    // speed logged in the record without a fix reaches the next point.
    const std::vector<Expected> expected{
        {"YLD_MASS", "Mass Per Area Yield", "kg/ha", DdiRole::YieldMassPerArea, {8500, 9000, 9000}},
        {"MOISTURE", "Harvest Moisture", "%", DdiRole::Moisture, {17.5, 17.5, 17.5}},
        {"WIDTH", "Actual Working Width", "m", DdiRole::WorkingWidth, {9.0, 9.0, 9.0}},
        {"SPEED", "Actual Speed", "mm/s", DdiRole::Speed, {1800, 1800, 2000}},
        {"WORK_STATE", "Actual Work State", "", DdiRole::WorkState, {1, 1, 0}},
        {"DDI_0xE001", "DDI 0xE001", "", DdiRole::None, {42, 42, 42}},
        {"GPS_STATUS", "Position Status", "", DdiRole::None, {4, 4, 4}},
    };
    // The raw numbers behind two of the rows: yield 850000 * 0.01 = 8500, then 900000 gives 9000,
    // which carries on to the last point; width (9500 - 500) * 0.001 = 9.0, logged once, holds for
    // all three points.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const LayerColumn& c = columnOf(layer, e.name);
        EXPECT_EQ(c.designator, e.designator);
        EXPECT_EQ(c.unit, e.unit);
        EXPECT_EQ(c.role, e.role);
        ASSERT_EQ(c.values.size(), e.values.size());
        for (std::size_t i = 0; i < e.values.size(); ++i) EXPECT_NEAR(c.values[i], e.values[i], 1e-9) << i;
    }
    EXPECT_EQ(columnOf(layer, "WIDTH").elementId, "DET-2");
    // Six DLV entries and the position status make seven columns, so an extra column fails here.
    EXPECT_EQ(layer.columns.size(), expected.size());
    EXPECT_EQ(layer.columnFor(DdiRole::WorkState), layer.column("WORK_STATE"));

    EXPECT_TRUE(anyNoteHas(layer.notes, "DDI 0xE001 of DET-1 is not in the dictionary table"));
    EXPECT_TRUE(anyNoteHas(layer.notes, "SPEED mm/s"));
    EXPECT_TRUE(anyNoteHas(layer.notes, "1 record(s) without a position fix"));
    EXPECT_FALSE(anyNoteHas(layer.notes, "truncated"));
}

TEST_F(HarvestTask, SecondLogDropsItsTruncatedLastRecord) {
    auto read = readTaskLayers(dir.path().string());
    ASSERT_TRUE(read) << read.reason();
    const TaskLayer& layer = read->layers[1];
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer.time[1], "2024-08-15 14:03:21.000");
    // The second record logs no speed, so 2100 carries on; 2200 from the cut third record must not
    // show up.
    EXPECT_EQ(columnOf(layer, "SPEED").values, (std::vector<double>{2100, 2100}));
    EXPECT_EQ(columnOf(layer, "YLD_MASS").values, (std::vector<double>{8000, 8100}));
    EXPECT_EQ(columnOf(layer, "TOTAL_MASS").values, (std::vector<double>{1500, 1510}));
    EXPECT_EQ(columnOf(layer, "TOTAL_MASS").unit, "kg");
    EXPECT_EQ(columnOf(layer, "SATELLITES").values, (std::vector<double>{9, 9}));
    const auto& altitude = columnOf(layer, "ALTITUDE").values;
    ASSERT_EQ(altitude.size(), 2u);
    // The writer stores 123 mm per record index, so the record at index 1 reads as 0.123 m.
    EXPECT_NEAR(altitude[1], 0.123, 1e-12);
    // The record is 36 bytes; the file ends 3 bytes short of its end.
    EXPECT_TRUE(
        anyNoteHas(layer.notes, "TLG00002.BIN: 1 truncated record dropped (the file ends 33 bytes into it)"))
        << (layer.notes.empty() ? "" : layer.notes.back());
}

TEST_F(HarvestTask, TimesAreTextsTheCleaningReads) {
    auto read = readTaskLayers(dir.path().string());
    ASSERT_TRUE(read) << read.reason();
    const auto& time = read->layers[0].time;
    // Day 16298 plus the 3652 days from 1970 to 1980 is 19950; times 86400, plus 50587.25 s of the
    // day, gives the 1723730587.25 expected at the end.
    const double first = cleaning::secondsOfTimeText(time[0]);
    ASSERT_FALSE(std::isnan(first)) << time[0];
    EXPECT_NEAR(cleaning::secondsOfTimeText(time[1]) - first, 1.0, 1e-9);
    EXPECT_NEAR(cleaning::secondsOfTimeText(time[2]) - first, 3.0, 1e-9);
    // 2024-08-15 14:03:07.250 since 1970-01-01.
    EXPECT_NEAR(first, 1723730587.25, 1e-6);
}

TEST_F(HarvestTask, TaskChosenByIdAndTheSameDataSetFromAZip) {
    auto tillage = readTaskLayers(dir.path().string(), "TSK1");
    ASSERT_TRUE(tillage) << tillage.reason();
    EXPECT_EQ(tillage->tasks[tillage->chosen].id, "TSK1");
    EXPECT_TRUE(tillage->notes.empty());
    ASSERT_EQ(tillage->layers.size(), 1u);
    EXPECT_EQ(columnOf(tillage->layers[0], "WORK_STATE").values, (std::vector<double>{1}));

    // The files in a TASKDATA folder inside a .zip, as terminals write them.
    TempDir packed;
    test::writeHarvestDataSet(packed.path() / "TASKDATA");
    // The zip path is taken from dir, not from packed, so the walk over packed does not come upon
    // the archive being written.
    const std::string zip = dir.file("stick.zip");
    test::zipFolder(packed.path(), zip);
    auto fromZip = readTaskLayers(zip);
    auto fromFolder = readTaskLayers(dir.path().string());
    ASSERT_TRUE(fromZip) << fromZip.reason();
    ASSERT_TRUE(fromFolder) << fromFolder.reason();
    ASSERT_EQ(fromZip->layers.size(), fromFolder->layers.size());
    for (std::size_t l = 0; l < fromZip->layers.size(); ++l) {
        const TaskLayer& a = fromZip->layers[l];
        const TaskLayer& b = fromFolder->layers[l];
        // Both sides come from the same record bytes, so the doubles are compared exactly, without
        // a tolerance.
        EXPECT_EQ(a.time, b.time);
        EXPECT_EQ(a.longitude, b.longitude);
        EXPECT_EQ(a.latitude, b.latitude);
        ASSERT_EQ(a.columns.size(), b.columns.size());
        for (std::size_t c = 0; c < a.columns.size(); ++c) {
            EXPECT_EQ(a.columns[c].name, b.columns[c].name);
            EXPECT_EQ(a.columns[c].unit, b.columns[c].unit);
            EXPECT_EQ(a.columns[c].values, b.columns[c].values);
        }
    }
    EXPECT_TRUE(anyNoteHas(fromZip->layers[1].notes, "stick.zip/TASKDATA/TLG00002.BIN: 1 truncated record"));
}

TEST(TimeText, DaysSince1980AndMillisecondsOfTheDay) {
    EXPECT_EQ(timeText(0, 0), "1980-01-01 00:00:00.000");
    // Day 59 is 31 days of January plus 28 of February, counted from 0, so it lands on 29 February
    // of the leap year 1980; 86399999 is the last millisecond of a day.
    EXPECT_EQ(timeText(59, 86399999), "1980-02-29 23:59:59.999");
    EXPECT_EQ(timeText(test::kLogDay, 50587250), "2024-08-15 14:03:07.250");
    // 65535 is the largest 16-bit day; the span crosses 2100, which is not a leap year.
    EXPECT_EQ(timeText(65535, 0), "2159-06-06 00:00:00.000");
}

}  // namespace
}  // namespace tarvel::isoxml
