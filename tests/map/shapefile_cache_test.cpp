// A repeated open of an unchanged file shares what was read; a changed file
// is read again; only a few files stay cached.
#include <gtest/gtest.h>

#include <fstream>

#include "file_patches.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "map/vector_source.h"
#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

using test::TempDir;

const std::vector<test::ColumnSpec> kOneColumn = {{"V", OFTReal, 10, 3}};

class ShapefileCache : public ::testing::Test {
protected:
    void SetUp() override { detail::cacheClear(); }
    std::string write(const std::string& name, const std::vector<std::string>& values) {
        std::vector<std::vector<std::optional<std::string>>> cells;
        for (const auto& v : values) cells.push_back({v});
        return test::writeShapefile(dir.file(name), wkbPoint, kOneColumn, test::pointRows(cells));
    }
    TempDir dir;
};

TEST_F(ShapefileCache, ReopenOfAnUnchangedFileSharesItsColumns) {
    const std::string shp = write("a.shp", {"1.5", "2.5"});
    Shapefile first;
    ASSERT_TRUE(first.Open(shp));
    const NumericColumn* column = &first.NumericCells(0);
    const std::vector<Point>* points = &first.ShapePoints();
    first.Close();  // the cache keeps the data
    Shapefile again;
    ASSERT_TRUE(again.Open(shp));
    EXPECT_EQ(&again.NumericCells(0), column);
    EXPECT_EQ(&again.ShapePoints(), points);
    // A copy shares it too.
    const Shapefile copy = again;
    EXPECT_EQ(&copy.NumericCells(0), column);
}

TEST_F(ShapefileCache, ChangedFileIsReadAgain) {
    const std::string shp = write("a.shp", {"1.5", "2.5"});
    Shapefile before;
    ASSERT_TRUE(before.Open(shp));
    EXPECT_EQ(before.NumericCells(0).values, (std::vector<double>{1.5, 2.5}));
    // Same name, same size, new values.
    write("a.shp", {"7.5", "8.5"});
    Shapefile after;
    ASSERT_TRUE(after.Open(shp));
    EXPECT_EQ(after.NumericCells(0).values, (std::vector<double>{7.5, 8.5}));
    // An object opened before keeps what it read.
    EXPECT_EQ(before.NumericCells(0).values, (std::vector<double>{1.5, 2.5}));
    // Only the .dbf changes: read again too.
    test::patchDbfCell(test::dbfOf(shp), 0, 0, "3.25");
    Shapefile patched;
    ASSERT_TRUE(patched.Open(shp));
    EXPECT_EQ(patched.NumericCells(0).values, (std::vector<double>{3.25, 8.5}));
}

TEST_F(ShapefileCache, KeepsOnlyTheMostRecentFiles) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i <= detail::kCachedFiles; ++i)
        paths.push_back(write("f" + std::to_string(i) + ".shp", {"1"}));
    // The first object stays open, so its data stays alive at its address.
    Shapefile oldest;
    ASSERT_TRUE(oldest.Open(paths[0]));
    const NumericColumn* column = &oldest.NumericCells(0);
    Shapefile sf;
    for (std::size_t i = 1; i < detail::kCachedFiles; ++i) ASSERT_TRUE(sf.Open(paths[i]));
    ASSERT_TRUE(sf.Open(paths[0]));  // still among the most recent: shared
    EXPECT_EQ(&sf.NumericCells(0), column);
    for (std::size_t i = 1; i <= detail::kCachedFiles; ++i) ASSERT_TRUE(sf.Open(paths[i]));
    ASSERT_TRUE(sf.Open(paths[0]));  // pushed out by the others: read anew
    EXPECT_NE(&sf.NumericCells(0), column);
    EXPECT_EQ(sf.NumericCells(0).values, std::vector<double>{1});
}

// Point data of other formats goes through the same cache: an unchanged
// CSV file opened again shares what was read, a changed one or one read
// with other coordinate columns is read anew.
TEST_F(ShapefileCache, OtherFormatsAreCachedByTheirFileAndOptions) {
    const std::string csv = dir.file("points.csv");
    auto writeCsv = [&](const char* text) { std::ofstream(csv, std::ios::trunc) << text; };
    writeCsv("x,y,e,n,V\n500000,5000000,1,2,1.5\n500010,5000000,3,4,2.5\n");
    const SourceOptions none = sourceOptions();
    setSourceOptions({"", "", "EPSG:32633", ""});
    Shapefile first;
    ASSERT_TRUE(first.Open(csv)) << first.ErrorMsg(first.LastErrorCode());
    const std::vector<Point>* points = &first.ShapePoints();
    Shapefile again;
    ASSERT_TRUE(again.Open(csv));
    EXPECT_EQ(&again.ShapePoints(), points);
    // Other coordinate columns: read anew.
    setSourceOptions({"e", "n", "EPSG:32633", ""});
    Shapefile other;
    ASSERT_TRUE(other.Open(csv)) << other.ErrorMsg(other.LastErrorCode());
    EXPECT_NE(&other.ShapePoints(), points);
    EXPECT_EQ(other.ShapePoints().front().x, 1);
    // The file changed: read anew.
    setSourceOptions({"", "", "EPSG:32633", ""});
    writeCsv("x,y,e,n,V\n500000,5000000,1,2,7.5\n500010,5000000,3,4,8.5\n");
    Shapefile changed;
    ASSERT_TRUE(changed.Open(csv));
    ASSERT_EQ(changed.NumFields(), 5);
    ASSERT_EQ(changed.FieldByIndex(4)->name, "V");
    EXPECT_EQ(changed.NumericCells(4).values, (std::vector<double>{7.5, 8.5}));
    setSourceOptions(none);
}

}  // namespace
}  // namespace tarvel::map
