/*
 * Damages small, valid shapefiles byte by byte and checks that opening them or reading a numeric
 * column stops with a message that says where the fault is. Each case writes a fresh file,
 * overwrites bytes at an offset worked out from the table's own header, and only then opens it.
 * The thrown failure is turned into its text for comparison. The limits of single precision are
 * checked apart, without a file.
 */
#include "forms/stats_form/field_access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "shapefile_fixture.h"

namespace tarvel::stats_form {
namespace {

// Overwrites bytes of a file in place.
void patch(const std::string& path, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing content; writing alone would empty
    // the file first.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Offset of record `i` of a .dbf written by the fixture, and its cell of
// column `c` (every real column is 24 bytes wide).
std::streamoff recordAt(const std::string& dbf, int i) {
    std::ifstream f(dbf, std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), sizeof h);
    // Both lengths are stored low byte first. With two 24-byte columns a record takes 1 + 48 = 49
    // bytes, so record 2 begins 98 bytes after the header.
    const int headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
    return headerLength + static_cast<std::streamoff>(i) * recordLength;
}

// Index 1 is the second field, hence "Field 2" in the expected texts. An empty result means
// nothing was thrown, so a missing failure shows up as a mismatch.
std::string failureOf(const std::string& path, int column) {
    map::Shapefile shapefile;
    try {
        openFieldShapefile(shapefile, path, 1);
        numericColumn(shapefile, column, 1);
    } catch (const ActionFailure& e) {
        return e.what();
    }
    return "";
}

class FieldAccess : public ::testing::Test {
protected:
    test::TempShapefiles files;
    std::string write(const char* name) {
        return files.write(name, test::tableOf({{"YIELD", {1, 2, 3, 4}}, {"SPEED", {5, 5, 5, 5}}}));
    }
    static std::string dbfOf(const std::string& shp) { return shp.substr(0, shp.size() - 4) + ".dbf"; }
};

TEST_F(FieldAccess, MessagesNameTheFieldAndTheCause) {
    const std::string missing = files.dir().string() + "/none.shp";
    EXPECT_EQ(failureOf(missing, 0),
              "Field 2: the shapefile \"" + missing + "\" cannot be opened: the file was not found.");
    EXPECT_EQ(failureOf(write("cols"), 5), "Field 2: the shapefile has no column 5.");

    const std::string empty = write("empty");
    // The added 1 steps over the record's deletion flag to the first column's cell.
    patch(dbfOf(empty), recordAt(dbfOf(empty), 2) + 1, std::string(24, ' '));
    EXPECT_EQ(failureOf(empty, 0), "Field 2: column 0 - YIELD is empty at shape 2.");

    // A lenient parser would take some of these, reading "1,5" as 1 or "0x1A" as 26. Padding to 24
    // characters keeps the next cell in place.
    for (const char* cell : {"NA", "1,5", "0x1A", "nan"}) {
        const std::string notNumber = write("text");
        patch(dbfOf(notNumber), recordAt(dbfOf(notNumber), 3) + 1,
              std::string(24 - std::strlen(cell), ' ') + cell);
        EXPECT_EQ(failureOf(notNumber, 0), std::string("Field 2: column 0 - YIELD holds \"") + cell +
                                               "\" at shape 3, which is not a number.");
    }

    const std::string deleted = write("deleted");
    // No 1 is added here, because the flag byte itself is the target.
    patch(dbfOf(deleted), recordAt(dbfOf(deleted), 1), "*");
    EXPECT_NE(failureOf(deleted, 0).find("Field 2: record 1 of the attribute table is marked deleted"),
              std::string::npos)
        << failureOf(deleted, 0);

    const std::string shortTable = write("short");
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    patch(dbfOf(shortTable), 4, std::string("\x03\x00\x00\x00", 4));  // the header counts 3 records
    EXPECT_NE(failureOf(shortTable, 0).find("its attribute table (.dbf) holds 3 records for 4 shapes"),
              std::string::npos)
        << failureOf(shortTable, 0);
}

TEST(SingleRange, ValuesASingleCannotHoldAreRefused) {
    EXPECT_NO_THROW(requireSingleRange(3.0e38, 0, 7, "yield"));
    EXPECT_NO_THROW(requireSingleRange(-3.0e38, 0, 7, "yield"));
    EXPECT_THROW(requireSingleRange(3.5e38, 0, 7, "yield"), ActionFailure);
    // NaN compares false with both bounds, so a simple "too large" test would let it through.
    EXPECT_THROW(requireSingleRange(NAN, 0, 7, "yield"), ActionFailure);
}

}  // namespace
}  // namespace tarvel::stats_form
