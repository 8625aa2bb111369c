/*
 * Tests the time log reader on bytes made in memory: header2 parses the second log's header, and
 * readTimeLogRecords applies it to whole, cut, negative and random input. That header declares up
 * and satellites, so the records written for it need both flags of timeLogBytes set. The last two
 * tests go through readTaskLayers with changed copies of the harvest data set.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>

#include "engine/isoxml/task_layer.h"
#include "engine/isoxml/time_log.h"
#include "harvest_data_set.h"
#include "shapefile_fixture.h"
#include "task_data_writer.h"

namespace tarvel::isoxml {
namespace {

namespace fs = std::filesystem;

TimeLogHeader header2() {
    auto header = parseTimeLogHeader(test::kTimeLog2Xml, "TLG00002.XML");
    if (!header) throw std::runtime_error(header.reason());
    return header.value();
}

TEST(TimeLogHeader, PositionFieldsInRecordOrderAndEntriesByIndex) {
    const TimeLogHeader h = header2();
    EXPECT_EQ(h.positionFields,
              (std::vector<PositionField>{PositionField::North, PositionField::East, PositionField::Up,
                                          PositionField::Status, PositionField::Satellites}));
    ASSERT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[0].ddi, 0x018D);
    EXPECT_EQ(h.entries[2].ddi, 0x005A);
    EXPECT_EQ(h.entries[2].elementId, "DET-1");
}

// Whatever length the file is cut to, the reader keeps exactly the records
// that end before the cut and reads nothing of the one cut through.
TEST(TimeLogRecords, EveryCutKeepsTheWholeRecordsOnly) {
    const TimeLogHeader h = header2();
    const std::vector<test::LogRecord> records{
        {1000, 1, 52.1, 5.7, 4, {{0, 2100}, {1, 800000}, {2, 1500}}},
        {2000, 1, 52.2, 5.8, 4, {}},
        {3000, 1, 52.3, 5.9, 4, {{2, 1510}}},
    };
    const std::string bytes = test::timeLogBytes(records, /*withUp=*/true, /*withSatellites=*/true);
    // 6 + 4 + 4 + 4 + 1 + 1 + 1 bytes before the pairs, 5 per pair.
    const std::vector<std::size_t> ends{21 + 15, 21 + 15 + 21, 21 + 15 + 21 + 26};
    ASSERT_EQ(bytes.size(), ends.back());
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TimeLogRecords read = readTimeLogRecords(h, std::string_view(bytes).substr(0, cut));
        // Counts the records that end at or before the cut. ends holds 36, 57 and 83: a cut at 40
        // gives whole = 1 and lastEnd = 36, so 4 truncated bytes are expected; a cut at 36 gives
        // none.
        std::size_t whole = 0, lastEnd = 0;
        while (whole < ends.size() && ends[whole] <= cut) lastEnd = ends[whole++];
        ASSERT_EQ(read.records.size(), whole);
        EXPECT_EQ(read.truncatedBytes, cut - lastEnd);
        // Truncated and unreadable bytes are counted apart; a plain cut must count only as
        // truncated.
        EXPECT_EQ(read.unreadableBytes, 0u);
        for (std::size_t r = 0; r < whole; ++r) {
            EXPECT_EQ(read.records[r].msOfDay, records[r].msOfDay);
            EXPECT_NEAR(read.records[r].north, records[r].north, 1e-9);
            EXPECT_EQ(read.records[r].satellites, 9);
            EXPECT_EQ(read.records[r].values.size(), records[r].values.size());
        }
    }
}

TEST(TimeLogRecords, NegativeValuesAndCoordinatesReadSigned) {
    const TimeLogHeader h = header2();
    // -33.5 degrees is stored as -335000000; read as unsigned it would come out near 396 degrees.
    const std::string bytes = test::timeLogBytes({{0, 0, -33.5, -70.25, 4, {{0, -1800}}}}, true, true);
    const TimeLogRecords read = readTimeLogRecords(h, bytes);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_NEAR(read.records[0].north, -33.5, 1e-9);
    EXPECT_NEAR(read.records[0].east, -70.25, 1e-9);
    EXPECT_EQ(read.records[0].values[0].raw, -1800);
}

// Bytes that are no time log are read as far as they look like one; the
// reader never reads past the end (the sanitizer build checks).
TEST(TimeLogRecords, ArbitraryBytesEndInNotesNotInReadsPastTheEnd) {
    const TimeLogHeader h = header2();
    // The fixed seed gives the same 200 inputs on each run, so a failure can be repeated.
    std::mt19937 random(20240815);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 400, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        const TimeLogRecords read = readTimeLogRecords(h, bytes);
        // The header has three entries, so a kept value with index 3 or more would point past
        // them.
        for (const TimeLogRecord& r : read.records)
            for (const auto& v : r.values) EXPECT_LT(v.index, h.entries.size());
        EXPECT_LE(read.truncatedBytes + read.unreadableBytes, bytes.size());
    }
}

TEST(TaskLayerNames, TheSameEntryOfTwoElementsGetsTwoColumns) {
    test::TempDir dir;
    test::writeHarvestDataSet(dir.path());
    // Replaces the log of TSK1 with one whose two entries share a DDI and differ only in the
    // element.
    test::writeFile(dir.path() / "TLG00003.XML", R"(<TIM A="" D="4"><PTN A="" B="" D=""/>
<DLV A="0054" C="DET-1"/><DLV A="0054" C="DET-2"/></TIM>)");
    test::writeFile(dir.path() / "TLG00003.BIN",
                    test::timeLogBytes({{0, test::kLogDay, 52.1, 5.7, 4, {{0, 700000}, {1, 710000}}}}));
    auto read = readTaskLayers(dir.path().string(), "TSK1");
    ASSERT_TRUE(read) << read.reason();
    const TaskLayer& layer = read->layers[0];
    // The first entry keeps the plain name, the second gets _2. DET-1 refers to the yield object
    // 10, so 700000 * 0.01 = 7000; DET-2 lists only objects 12 and 14, so 710000 stays as logged.
    ASSERT_NE(layer.column("YLD_MASS"), nullptr);
    ASSERT_NE(layer.column("YLD_MASS_2"), nullptr);
    // DET-1 presents it in kg/ha; DET-2 has no presentation: mg/m².
    EXPECT_EQ(layer.column("YLD_MASS")->values, (std::vector<double>{7000}));
    EXPECT_EQ(layer.column("YLD_MASS")->unit, "kg/ha");
    EXPECT_EQ(layer.column("YLD_MASS_2")->values, (std::vector<double>{710000}));
    EXPECT_EQ(layer.column("YLD_MASS_2")->unit, "mg/m²");
    EXPECT_EQ(layer.column("YLD_MASS_2")->elementId, "DET-2");
}

TEST(TaskDataFiles, NamesInAnyLetterCase) {
    test::TempDir dir;
    test::writeHarvestDataSet(dir.path() / "TaskData");
    for (const auto& entry : fs::directory_iterator(dir.path() / "TaskData")) {
        std::string lower = entry.path().filename().string();
        // tolower needs a value in the unsigned char range or EOF; a plain char may be negative,
        // hence the inner cast.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        fs::rename(entry.path(), entry.path().parent_path() / lower);
    }
    // The read starts at the parent of TaskData, so both that folder and the lower-cased file
    // names in it have to be found.
    auto read = readTaskLayers(dir.path().string());
    ASSERT_TRUE(read) << read.reason();
    ASSERT_EQ(read->layers.size(), 2u);
    EXPECT_EQ(read->layers[0].size(), 3u);
}

}  // namespace
}  // namespace tarvel::isoxml
