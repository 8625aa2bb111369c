// Recognising a cleaned log and reading its kept records.
#include "map/cleaned_log.h"

#include "map/kept_point_bounds.h"

#include <gdal.h>
#include <gtest/gtest.h>

#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

using test::ColumnSpec;

// Writes small shapefiles into a temporary directory, opens them and checks what is made of the
// cleaning columns. cleanedLogOf decides whether a file is a cleaned log and counts its kept
// records; recordsInUse then gives either a view of those records or the whole file, with a note
// for the user. The last tests cover two helpers that need no open Shapefile: bounds read by
// record number from a path, and the grouping of digits in counts.
class CleanedLog : public ::testing::Test {
protected:
    // GDAL finds no driver until they are registered, so this runs once before the first file is
    // written.
    static void SetUpTestSuite() { GDALAllRegister(); }
    // Five points (i, 2i); TV_KEEP 1, 0, 1, (empty), 1; TV_YIELD empty where removed.
    std::string write(const std::string& name, const std::vector<ColumnSpec>& columns,
                      const std::vector<std::vector<std::optional<std::string>>>& cells) {
        return test::writeShapefile(dir.file(name), wkbPoint, columns, test::pointRows(cells));
    }
    test::TempDir dir;
};

// The order matters to the tests: TV_KEEP is column 1 and TV_YIELD column 3, and both are
// addressed by number below.
const std::vector<ColumnSpec> kCleanedColumns = {{"YIELD", OFTReal, 10, 2},
                                                 {"TV_KEEP", OFTInteger, 1, 0},
                                                 {"TV_REASON", OFTString, 10, 0},
                                                 {"TV_YIELD", OFTReal, 12, 2}};
// Records 0, 2 and 4 are kept. Record 1 is removed by a 0 and record 3 by an empty TV_KEEP;
// neither has a TV_YIELD.
const std::vector<std::vector<std::optional<std::string>>> kCleanedCells = {
    {"10", "1", std::nullopt, "10.5"},
    {"400", "0", "global", std::nullopt},
    {"12", "1", std::nullopt, "12.5"},
    {"13", std::nullopt, "local", std::nullopt},
    {"14", "1", std::nullopt, "14.5"}};

TEST_F(CleanedLog, KeptRecordsAreAViewOfTheFileWithItsRecordNumbers) {
    Shapefile file;
    ASSERT_TRUE(file.Open(write("a_clean.shp", kCleanedColumns, kCleanedCells)));
    // The qualifier is needed: inside a TEST_F body the plain name CleanedLog means the fixture
    // class.
    const std::optional<map::CleanedLog> log = cleanedLogOf(file);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->records, 5);
    EXPECT_EQ(log->kept, 3);  // an empty TV_KEEP is not a kept record
    EXPECT_EQ(log->yieldColumn, 3);

    const RecordsInUse kept = recordsInUse(file, RecordChoice::KeptOfCleanedLog);
    EXPECT_TRUE(kept.keptOnly);
    EXPECT_EQ(kept.note, "a_clean.shp is a cleaned log: 3 of 5 records kept");
    ASSERT_EQ(kept.records.NumShapes(), 3);
    // Index 1 of the view is record 2 of the file, as record 1 was removed.
    EXPECT_EQ(kept.records.RecordInFile(1), 2);
    EXPECT_EQ(kept.records.RecordInFile(2), 4);
    const NumericColumn& yield = kept.records.NumericCells(3);
    // In the file itself column 3 is empty at records 1 and 3; the view passes over both.
    EXPECT_EQ(yield.firstNonNumeric, -1);  // every kept record has its corrected yield
    EXPECT_EQ(yield.values, (std::vector<double>{10.5, 12.5, 14.5}));
    EXPECT_EQ(kept.records.NumericCells(0).values, (std::vector<double>{10, 12, 14}));
    // The view's third point is file record 4, which lies at (4, 8).
    EXPECT_EQ(kept.records.ShapePoints()[2].x, 4);
    EXPECT_EQ(kept.records.Bounds().xMin, 0);
    EXPECT_EQ(kept.records.Bounds().xMax, 4);
    EXPECT_EQ(kept.records.Path(), file.Path());

    const RecordsInUse every = recordsInUse(file, RecordChoice::Every);
    EXPECT_FALSE(every.keptOnly);
    EXPECT_EQ(every.records.NumShapes(), 5);
    // The counts are reported even when the choice is to use every record, and the ending tells
    // the two notes apart.
    EXPECT_EQ(every.note, "a_clean.shp is a cleaned log: 3 of 5 records kept; every record is used");
}

TEST_F(CleanedLog, OnlyTheThreeColumnsWithNumbersMakeACleanedLog) {
    struct Case {
        const char* what;
        std::vector<ColumnSpec> columns;
        bool cleaned;
    };
    const std::vector<Case> cases = {
        {"the three columns, names in lower case",
         {{"yield"}, {"tv_keep", OFTInteger, 1, 0}, {"tv_reason", OFTString, 10, 0}, {"tv_yield"}},
         true},
        {"no TV_REASON",
         {{"YIELD"}, {"TV_KEEP", OFTInteger, 1, 0}, {"OTHER", OFTString, 10, 0}, {"TV_YIELD"}},
         false},
        {"TV_KEEP a text",
         {{"YIELD"}, {"TV_KEEP", OFTString, 1, 0}, {"TV_REASON", OFTString, 10, 0}, {"TV_YIELD"}},
         false},
        {"TV_YIELD a text",
         {{"YIELD"},
          {"TV_KEEP", OFTInteger, 1, 0},
          {"TV_REASON", OFTString, 10, 0},
          {"TV_YIELD", OFTString, 12, 0}},
         false},
    };
    // Gives each case its own file name, so no case opens a shapefile written by an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        Shapefile file;
        ASSERT_TRUE(file.Open(write("case" + std::to_string(n++) + ".shp", c.columns, kCleanedCells)))
            << c.what;
        EXPECT_EQ(cleanedLogOf(file).has_value(), c.cleaned) << c.what;
        const RecordsInUse use = recordsInUse(file, RecordChoice::KeptOfCleanedLog);
        // A file that is not a cleaned log is used whole, with all 5 records and an empty note,
        // rather than refused.
        EXPECT_EQ(use.records.NumShapes(), c.cleaned ? 3 : 5) << c.what;
        EXPECT_EQ(use.note.empty(), !c.cleaned) << c.what;
    }
}

TEST_F(CleanedLog, ALogWithEveryRecordKeptIsTheFileItself) {
    auto cells = kCleanedCells;
    // Only TV_KEEP changes; TV_YIELD stays empty in records 1 and 3. All five still count as kept,
    // so the flag alone decides.
    for (auto& row : cells) row[1] = "1";
    Shapefile file;
    ASSERT_TRUE(file.Open(write("all_kept.shp", kCleanedColumns, cells)));
    const RecordsInUse use = recordsInUse(file, RecordChoice::KeptOfCleanedLog);
    // With nothing removed there is no narrower view to take, so keptOnly is false although the
    // kept records were asked for.
    EXPECT_FALSE(use.keptOnly);
    EXPECT_EQ(use.records.NumShapes(), 5);
    EXPECT_EQ(use.note, "all_kept.shp is a cleaned log: 5 of 5 records kept");
}

TEST_F(CleanedLog, KeptBoundsReadFromTheShpAreThoseOfTheKeptShapes) {
    // The points are (0, 0), (1, 2), (2, 4) and (3, 6) before the third is cleared. A null shape
    // still takes up a record, so the count stays 4.
    std::vector<test::Row> rows = test::pointRows({{"1"}, {"2"}, {"3"}, {"4"}});
    rows[2].wkt.clear();  // a null shape among the kept ones
    const std::string points = test::writeShapefile(dir.file("points.shp"), wkbPoint, {{"V"}}, rows);
    const std::string lines = test::writeShapefile(dir.file("lines.shp"), wkbLineString, {{"V"}},
                                                   {{"LINESTRING (0 0, 1 1)", {"1"}}});
    const struct {
        const char* what;
        std::string shp;
        std::vector<long> records;
        long count;
        std::optional<Extents> bounds;
    } cases[] = {
        {"every point", points, {0, 1, 3}, 4, Extents{0, 0, 3, 6}},
        {"a null shape left out", points, {1, 2}, 4, Extents{1, 2, 1, 2}},
        {"the last record only", points, {3}, 4, Extents{3, 6, 3, 6}},
        {"more records asked for than the file holds", points, {5}, 6, std::nullopt},
        {"not a point layer", lines, {0}, 1, std::nullopt},
        {"no file", dir.file("none.shp"), {0}, 1, std::nullopt},
    };
    // Records 0, 1 and 3 span (0, 0) to (3, 6). Records 1 and 2 give just the point (1, 2),
    // because record 2 has no coordinates. A wrong geometry type, a missing file or a record past
    // the end gives no bounds at all.
    for (const auto& c : cases)
        EXPECT_EQ(pointBoundsOfRecords(c.shp, c.records, c.count), c.bounds) << c.what;
}

TEST(GroupedCount, ThousandsApart) {
    // Groups of three are counted from the right, so 999 stays whole and 1250000 gets two blanks.
    // The minus sign is not a digit and takes no part: -20000 becomes "-20 000".
    const std::vector<std::pair<long, const char*>> cases = {
        {0, "0"},          {999, "999"},           {1000, "1 000"},
        {15118, "15 118"}, {1250000, "1 250 000"}, {-20000, "-20 000"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(groupedCount(n), text) << n;
}

}  // namespace
}  // namespace tarvel::map
