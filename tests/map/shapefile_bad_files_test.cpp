// Damaged and wrong files: opening fails with a reason, or the file opens
// and every read gives well-formed results; nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "file_patches.h"
#include "map/gdal_session.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

using test::TempDir;

const std::vector<test::ColumnSpec> kColumns = {{"V", OFTReal, 10, 3}, {"T", OFTString, 8, 0}};

// Writes four point records and returns the path of the .shp; the damage is done afterwards to it
// or to the files beside it.
std::string writeGood(const TempDir& dir, const std::string& name) {
    return test::writeShapefile(dir.file(name), wkbPoint, kColumns,
                                test::pointRows({{"1.5", "a"}, {"2.5", "b"}, {"3.5", "c"}, {"4.5", "d"}}));
}

std::string extension(const std::string& shp, const char* ext) {
    return std::filesystem::path(shp).replace_extension(ext).string();
}

void truncateFile(const std::string& path, std::size_t size) { std::filesystem::resize_file(path, size); }

// Every read of an open file: sizes agree with the shape count.
void readEverything(const Shapefile& sf) {
    const long n = sf.NumShapes();
    EXPECT_GE(n, 0);
    for (int f = 0; f < sf.NumFields(); ++f) {
        const NumericColumn& c = sf.NumericCells(f);
        EXPECT_EQ(static_cast<long>(c.values.size()), n);
        // The text itself is not checked: a damaged table may give anything, but the call has to
        // return.
        for (long i = 0; i < n; ++i) sf.CellText(f, i);
    }
    EXPECT_EQ(static_cast<long>(sf.ShapePoints().size()), n);
    for (long i = 0; i < n; ++i) sf.ShapeByIndex(i);
    std::vector<long> got;
    sf.SelectShapes({-1e9, -1e9, 1e9, 1e9}, got);
    // At most n and not exactly n, since a null shape meets no rectangle, however large.
    EXPECT_LE(static_cast<long>(got.size()), n);
}

// Each case builds its file only when the loop calls `make`, then opens it with a fresh Shapefile.
// The message must carry the expected words and the path, and the object must afterwards answer
// reads as a closed one with no shapes and no fields.
TEST(ShapefileBadFiles, OpenFailsWithAReason) {
    TempDir dir;
    const struct {
        std::string name;
        std::function<std::string()> make;
        int code;
        std::string mentions;
    } cases[] = {
        {"missing", [&] { return dir.file("none.shp"); }, Shapefile::FileNotFound, "not found"},
        {"empty path", [] { return std::string(); }, Shapefile::FileNotFound, "not found"},
        {"folder",
         [&] {
             std::filesystem::create_directories(dir.file("folder.shp"));
             return dir.file("folder.shp");
         },
         Shapefile::NotAFile, "folder"},
        {"text file",
         [&] {
             test::writeBytes(dir.file("text.shp"), "hello, world\n");
             return dir.file("text.shp");
         },
         Shapefile::NotVectorData, "not a shapefile"},
        {"empty file",
         [&] {
             test::writeBytes(dir.file("empty.shp"), "");
             return dir.file("empty.shp");
         },
         Shapefile::NotVectorData, ""},
        {"no .shx",
         [&] {
             const std::string shp = writeGood(dir, "noshx.shp");
             std::filesystem::remove(extension(shp, ".shx"));
             return shp;
         },
         Shapefile::NotVectorData, ".shx"},
        {"bad .shp header",
         [&] {
             const std::string shp = writeGood(dir, "badhead.shp");
             // Overwrites just the 100-byte main header of the .shp; the records after it and the
             // companion files stay intact.
             test::overwriteBytes(shp, 0, std::string(100, 'Z'));
             return shp;
         },
         Shapefile::NotVectorData, ""},
    };
    for (const auto& c : cases) {
        const std::string path = c.make();
        Shapefile sf;
        EXPECT_FALSE(sf.Open(path)) << c.name;
        EXPECT_FALSE(sf.IsOpen()) << c.name;
        EXPECT_EQ(sf.LastErrorCode(), c.code) << c.name;
        const std::string msg = sf.ErrorMsg(sf.LastErrorCode());
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << c.name << ": " << msg;
        EXPECT_NE(msg.find(path), std::string::npos) << c.name << ": " << msg;
        // Reads after a failed open must give empty results instead of touching data that was not
        // loaded.
        EXPECT_EQ(sf.NumShapes(), 0);
        EXPECT_EQ(sf.NumFields(), 0);
        EXPECT_TRUE(sf.ShapePoints().empty());
        EXPECT_EQ(sf.CellText(0, 0), "");
    }
    Shapefile sf;
    EXPECT_EQ(sf.LastErrorCode(), Shapefile::NoError);
    // A message can be asked for by code alone, even on an object that has not tried to open a
    // file.
    EXPECT_FALSE(sf.ErrorMsg(Shapefile::FileNotFound).empty());
}

// The wording is cleaned up for display: a sentence that tells the reader to set a config option
// is dropped, runs of blanks and line breaks become one space, and the final full stop goes. The
// dot that begins ".shx" is not a sentence end and stays.
TEST(ShapefileBadFiles, GdalsReasonsInTheUsersWords) {
    const struct {
        std::string gdal, shown;
    } cases[] = {
        {"Unable to open x.shx or x.SHX. Set SHAPE_RESTORE_SHX config option to YES to restore or create it.",
         "the .shx index is missing"},
        {"`/d/x.shp' not recognized as a supported file format.", ""},
        {"Header\n  not recognized.\r\n", "Header not recognized"},
        {".shx file is unreadable, or corrupt.", ".shx file is unreadable, or corrupt"},
        {"Bad index. Set FOO config option to BAR to go on.", "Bad index"},
        {"Set FOO config option to BAR.", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::inUserWords(c.gdal), c.shown) << c.gdal;
}

// Damages one file of a good set per case and expects Open to succeed still. What is left must
// then pass readEverything, and the leading cells of column 0 that the damage did not reach must
// keep their numbers.
TEST(ShapefileBadFiles, DamagedCompanionFilesStillOpen) {
    TempDir dir;
    const struct {
        std::string name;
        std::function<void(const std::string& shp)> damage;
        // A negative number means the field count is not checked, because the damage leaves open
        // how many fields are found.
        int fields;
        std::vector<double> firstValues;  // expected leading numbers of column 0
    } cases[] = {
        {"no .dbf", [](const std::string& shp) { std::filesystem::remove(test::dbfOf(shp)); }, 0, {}},
        {"truncated .dbf",
         [](const std::string& shp) {
             const std::string dbf = test::dbfOf(shp);
             // Records start at bytes 97, 116, 135 and 154. Cutting 25 bytes removes the fourth
             // and cuts into the third, so only the first two values are expected.
             truncateFile(dbf, std::filesystem::file_size(dbf) - 25);
         },
         2,
         {1.5, 2.5}},
        {"record count too large",
         [](const std::string& shp) {
             // Bytes 4 to 7 hold the record count, low byte first: the table now claims 64 records
             // where it has 4.
             test::overwriteBytes(test::dbfOf(shp), 4, std::string("\x40\x00\x00\x00", 4));
         },
         2,
         {1.5}},
        {"wrong record length",
         [](const std::string& shp) {
             // Bytes 10 and 11 hold the record length, which becomes 5 in place of 19.
             test::overwriteBytes(test::dbfOf(shp), 10, std::string("\x05\x00", 2));
         },
         -1,
         {}},
        {"header length cut",
         [](const std::string& shp) {
             // Bytes 8 and 9 hold the header length. 0x21 is 33, the fixed 32 bytes and the end
             // mark, which leaves no room for a field description.
             test::overwriteBytes(test::dbfOf(shp), 8, std::string("\x21\x00", 2));
         },
         -1,
         {}},
        {"garbage .dbf",
         [](const std::string& shp) { test::writeBytes(test::dbfOf(shp), std::string(50, '\x7f')); },
         -1,
         {}},
        {".shx offsets beyond the .shp",
         [](const std::string& shp) {
             // The .shx has a 100-byte header and 8 bytes per shape, so 108 is the offset of the
             // second shape, stored high byte first.
             test::overwriteBytes(extension(shp, ".shx"), 108, std::string("\x7f\x00\x00\x00", 4));
         },
         2,
         {1.5}},
        {"truncated .shp",
         [](const std::string& shp) { truncateFile(shp, std::filesystem::file_size(shp) - 10); },
         2,
         {1.5}},
    };
    for (const auto& c : cases) {
        // The cases share one path, so the cache is emptied to have each case read its own damaged
        // file; writeGood then restores what the case before it removed or cut.
        detail::cacheClear();
        const std::string shp = writeGood(dir, "damaged.shp");
        c.damage(shp);
        Shapefile sf;
        ASSERT_TRUE(sf.Open(shp)) << c.name << ": " << sf.ErrorMsg(sf.LastErrorCode());
        if (c.fields >= 0) {
            EXPECT_EQ(sf.NumFields(), c.fields) << c.name;
        }
        SCOPED_TRACE(c.name);
        readEverything(sf);
        for (std::size_t i = 0; i < c.firstValues.size(); ++i) {
            // Stops before column 0 is asked for when the table has no fields; `at` likewise turns
            // a column that is too short into a failed test and not a stray read.
            ASSERT_GT(sf.NumFields(), 0);
            EXPECT_EQ(sf.NumericCells(0).values.at(i), c.firstValues[i]) << c.name << " cell " << i;
        }
    }
}

}  // namespace
}  // namespace tarvel::map
