// A repeated open of an unchanged file shares what was read; a changed file
// is read again; only a few files stay cached.
#include <gtest/gtest.h>

#include "file_patches.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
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

}  // namespace
}  // namespace tarvel::map
