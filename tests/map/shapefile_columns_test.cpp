// Columns of a shapefile as numbers and texts, read straight from the .dbf
// and through OGR, which must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>

#include "file_patches.h"
#include "map/column_range.h"
#include "map/dbf_table.h"
#include "map/number_parse.h"
#include "map/ogr_reader.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::map {
namespace {

using test::ColumnSpec;
using test::TempDir;

// NaN is unequal even to itself, so the tables are checked with isnan and not by comparison.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // "no number" in a table

// Tests address these columns by position: 0 NUM, 1 CNT, 2 TXT, 3 DAY. Reordering them changes the
// meaning of the indices throughout the fixture's tests.
const std::vector<ColumnSpec> kMixedColumns = {
    {"NUM", OFTReal, 10, 3},
    {"CNT", OFTInteger, 6, 0},
    {"TXT", OFTString, 12, 0},
    {"DAY", OFTDate, 8, 0},
};

// Six rows: numbers, a null cell in each column, numeric-looking texts.
std::vector<test::Row> mixedRows() {
    // The writer puts row r at the point (r, 2r); the tests on converted and kept points count on
    // that, for example record 3 at (3, 6).
    return test::pointRows({
        {"12.5", "5", " 42 ", "2021/10/04"},
        {"-3.25", "-2", "abc", std::nullopt},
        {std::nullopt, "0", "", "2021/10/05"},
        {"0", std::nullopt, "1e3", "2021/10/06"},
        {"1000.125", "123456", "-0.5", "2021/10/07"},
        {"7", "7", "12abc", "2021/10/08"},
    });
}

// Compares a column with a table in which kNone stands for a cell without a number. Such a cell
// must report no number and still hold 0.0, so `values` keeps one entry per record. The first of
// them must be firstNonNumeric, or -1 if there is none: {12.5, -3.25, kNone, 0} demands 2.
void expectColumn(const NumericColumn& c, const std::vector<double>& expected, const std::string& what) {
    // A failed ASSERT leaves only this helper, but it does so before the loop could index a
    // shorter column.
    ASSERT_EQ(c.values.size(), expected.size()) << what;
    long first = -1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_FALSE(c.isNumber(static_cast<long>(i))) << what << " cell " << i;
            EXPECT_EQ(c.values[i], 0.0) << what << " cell " << i;
            if (first < 0) first = static_cast<long>(i);
        } else {
            EXPECT_TRUE(c.isNumber(static_cast<long>(i))) << what << " cell " << i;
            EXPECT_EQ(c.values[i], expected[i]) << what << " cell " << i;
        }
    }
    EXPECT_EQ(c.firstNonNumeric, first) << what;
}

// Both readings of a column, bit for bit.
void expectSameColumn(const NumericColumn& a, const NumericColumn& b, const std::string& what) {
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    EXPECT_EQ(a.firstNonNumeric, b.firstNonNumeric) << what;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_EQ(a.isNumber(static_cast<long>(i)), b.isNumber(static_cast<long>(i)))
            << what << " cell " << i;
        // Comparing bytes tells -0 from 0, which == would take for equal.
        EXPECT_EQ(std::memcmp(&a.values[i], &b.values[i], sizeof(double)), 0)
            << what << " cell " << i << ": " << a.values[i] << " vs " << b.values[i];
    }
}

// Reads column `field` straight from the .dbf; false when that way refuses.
bool straight(const std::string& shp, int field, detail::CellRule rule, long count, NumericColumn& out) {
    // Reads the layout afresh on each call, so a patch made to the .dbf in between is seen. The
    // list of deleted records is required by the reader but dropped here.
    const auto layout = detail::readDbfLayout(test::dbfOf(shp));
    std::vector<long> deleted;
    return layout && detail::readDbfNumbers(*layout, field, rule, count, out, deleted);
}

NumericColumn throughOgr(const std::string& shp, int field) {
    const auto layout = detail::ogrReadLayout(shp);
    NumericColumn c;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller gets an empty column, which then fails its own size check.
    EXPECT_TRUE(layout.ok()) << layout.reason();
    if (layout) {
        EXPECT_TRUE(detail::ogrReadNumbers(shp, *layout, field, c));
    }
    return c;
}

detail::CellRule ruleOf(FieldType t) {
    // Types other than the two numeric ones, dates included, are read by the text rule.
    return t == FieldType::Integer  ? detail::CellRule::Integer
           : t == FieldType::Double ? detail::CellRule::Real
                                    : detail::CellRule::Text;
}

class ShapefileColumns : public ::testing::Test {
protected:
    // The cache outlives a single test, so it is emptied before each one; otherwise columns read
    // earlier could stand in for the reading under test.
    void SetUp() override { detail::cacheClear(); }
    TempDir dir;
};

TEST_F(ShapefileColumns, LayoutAndFilter) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp)) << sf.ErrorMsg(sf.LastErrorCode());
    EXPECT_EQ(sf.LastErrorCode(), Shapefile::NoError);
    EXPECT_EQ(sf.Path(), shp);
    EXPECT_EQ(sf.NumShapes(), 6);
    ASSERT_EQ(sf.NumFields(), 4);
    const struct {
        std::string name;
        FieldType type;
        int width, precision;
    } expected[] = {{"NUM", FieldType::Double, 10, 3},
                    {"CNT", FieldType::Integer, 6, 0},
                    {"TXT", FieldType::String, 12, 0},
                    {"DAY", FieldType::Date, -1, 0}};  // the driver's own width
    for (int i = 0; i < 4; ++i) {
        const Field* f = sf.FieldByIndex(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, expected[i].name);
        EXPECT_EQ(f->type, expected[i].type) << f->name;
        // A negative width in the table means it is left to the driver and not checked.
        if (expected[i].width >= 0) {
            EXPECT_EQ(f->width, expected[i].width) << f->name;
        }
        EXPECT_EQ(f->precision, expected[i].precision) << f->name;
    }
    // One before the first and one past the last index give a null pointer, not a failure.
    EXPECT_EQ(sf.FieldByIndex(-1), nullptr);
    EXPECT_EQ(sf.FieldByIndex(4), nullptr);
    EXPECT_EQ(Shapefile::Filter(),
              "ESRI Shapefiles (*.shp)|*.shp|Other point data "
              "(*.gpkg;*.geojson;*.json;*.fgb;*.kml;*.gml;*.csv;*.zip;TASKDATA.XML)|"
              "*.gpkg;*.geojson;*.json;*.fgb;*.kml;*.gml;*.csv;*.zip;TASKDATA.XML|All Files (*.*)|*.*");
}

// Fixes which cells count as numbers for each column type. In a text column the whole trimmed cell
// must be a number: " 42 " gives 42 and "1e3" gives 1000, but "12abc" gives none. A date column
// gives no numbers at all, although its cells contain digits.
TEST_F(ShapefileColumns, NumbersByColumnType) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    // A blank numeric cell (spaces, where the driver writes '*' for null).
    test::patchDbfCell(test::dbfOf(shp), 5, 0, "");
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    // Record 2 is the driver's null and record 5 the blank patched in above; both read as no
    // number, while the written 0 of record 3 stays a number.
    expectColumn(sf.NumericCells(0), {12.5, -3.25, kNone, 0, 1000.125, kNone}, "NUM");
    expectColumn(sf.NumericCells(1), {5, -2, 0, kNone, 123456, 7}, "CNT");
    expectColumn(sf.NumericCells(2), {42, kNone, kNone, 1000, -0.5, kNone}, "TXT");
    expectColumn(sf.NumericCells(3), {kNone, kNone, kNone, kNone, kNone, kNone}, "DAY");
    // Out of range: an empty column, no crash.
    EXPECT_TRUE(sf.NumericCells(4).values.empty());
    EXPECT_TRUE(sf.NumericCells(-1).values.empty());
}

// The column type decides the kind of value: a numeric cell comes back as a double, even from an
// integer column, and a text cell as a string, even if it looks like a number. Blanks around a
// text are removed, and an empty cell, a null cell and an index out of range give the same empty
// value.
TEST_F(ShapefileColumns, CellValuesAndTexts) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    const struct {
        int column;
        long shape;
        CellValue value;
        std::string text;
    } cases[] = {
        {0, 0, 12.5, "12.5"},
        {0, 2, std::monostate{}, ""},
        {0, 4, 1000.125, "1000.125"},
        {1, 4, 123456.0, "123456"},
        {1, 1, -2.0, "-2"},
        {1, 3, std::monostate{}, ""},
        {2, 0, std::string("42"), "42"},
        {2, 1, std::string("abc"), "abc"},
        {2, 2, std::monostate{}, ""},
        {3, 0, std::string("2021/10/04"), "2021/10/04"},
        {3, 1, std::monostate{}, ""},
        {4, 0, std::monostate{}, ""},  // no such column
        {0, 6, std::monostate{}, ""},  // no such shape
        {0, -1, std::monostate{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sf.CellValueAt(c.column, c.shape), c.value) << c.column << "," << c.shape;
        EXPECT_EQ(sf.CellText(c.column, c.shape), c.text) << c.column << "," << c.shape;
    }
}

// Writes 3000 rows, then reads each column directly, through OGR and through Shapefile, and
// demands identical bits. The generator has a fixed seed, so a failure can be repeated.
TEST_F(ShapefileColumns, StraightReadingEqualsOgrOnRandomValues) {
    const std::vector<ColumnSpec> columns = {
        {"R12_4", OFTReal, 12, 4},   {"R8_2", OFTReal, 8, 2},  {"R19_6", OFTReal, 19, 6},
        {"R24_15", OFTReal, 24, 15}, {"I9", OFTInteger, 9, 0}, {"I15", OFTInteger64, 15, 0},
        {"S16", OFTString, 16, 0},
    };
    // Texts at the edge of what parses as a number: signs, bare dots, hexadecimal, infinities,
    // overflow and blanks. Every third row of the text column takes one of them, the others an
    // ordinary decimal number or a null.
    const char* texts[] = {"  1.5e2", "+3",  ".5",    "5.", "-",  "1.2.3", "0x10",
                           "inf",     "nan", "1e400", "-0", "7 ", "x"};
    std::mt19937_64 rng(7);
    std::vector<std::vector<std::optional<std::string>>> cells;
    for (int r = 0; r < 3000; ++r) {
        auto real = [&](double scale, int decimals) -> std::optional<std::string> {
            if (rng() % 50 == 0) return std::nullopt;
            char buf[64];
            const double v = std::uniform_real_distribution<double>(-scale, scale)(rng);
            // to_chars ignores the locale and writes a fixed number of decimals. The scales are
            // chosen to fit the columns: -9999999 with 15 decimals takes 1 + 7 + 1 + 15 = 24
            // characters, the full width of R24_15.
            const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
            return std::string(buf, res.ptr);
        };
        auto integer = [&](long long range) -> std::optional<std::string> {
            if (rng() % 50 == 0) return std::nullopt;
            // Gives whole numbers from -range to range - 1. The subtraction comes after the cast
            // to a signed type, since an unsigned difference would wrap.
            return std::to_string(static_cast<long long>(rng() % static_cast<unsigned long long>(2 * range)) -
                                  range);
        };
        cells.push_back(
            {real(1e6, 4), real(1e4, 2), real(1e11, 6), real(1e7, 15), integer(99999999),
             integer(99999999999999LL),
             r % 3 == 0 ? std::optional<std::string>(texts[rng() % std::size(texts)]) : real(1e3, 3)});
    }
    const std::string shp =
        test::writeShapefile(dir.file("random.shp"), wkbPoint, columns, test::pointRows(cells));
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    for (int f = 0; f < sf.NumFields(); ++f) {
        const std::string name = sf.FieldByIndex(f)->name;
        NumericColumn fast;
        // The direct reader may refuse a column; it must not refuse these, or the comparison would
        // have nothing to compare.
        ASSERT_TRUE(straight(shp, f, ruleOf(sf.FieldByIndex(f)->type), sf.NumShapes(), fast)) << name;
        const NumericColumn ogr = throughOgr(shp, f);
        expectSameColumn(fast, ogr, name);
        expectSameColumn(sf.NumericCells(f), ogr, name + " (public)");
    }
}

// Reads the columns one by one from one object, then in a single prefetch from another, and
// expects the same bits.
TEST_F(ShapefileColumns, PrefetchReadsColumnsTogetherWithTheSameResult) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    // The value has a fraction in a column declared without decimals. The test does not say how it
    // must be read, only that both ways agree on it.
    test::patchDbfCell(test::dbfOf(shp), 3, 1, "4.7");  // more decimals than CNT declares
    test::patchDbfDeletionFlag(test::dbfOf(shp), 5, '*');
    Shapefile separate;
    ASSERT_TRUE(separate.Open(shp));
    std::vector<NumericColumn> expected;
    // Copies of the columns, because the results must be compared after the cache has been
    // emptied.
    for (int f = 0; f < 4; ++f) expected.push_back(separate.NumericCells(f));
    // Without this the second object would share the columns already read, and the prefetch would
    // have nothing to do.
    detail::cacheClear();
    Shapefile together;
    ASSERT_TRUE(together.Open(shp));
    // The request is out of order, names column 0 twice and includes two indices that do not
    // exist; repeats and bad indices must be ignored without spoiling the rest.
    together.PrefetchNumericCells({2, 0, 1, 3, 0, 7, -1});
    for (int f = 0; f < 4; ++f)
        expectSameColumn(together.NumericCells(f), expected[f], "column " + std::to_string(f));
    EXPECT_EQ(together.ShapeByIndex(5).kind, ShapeKind::Null);  // the deleted record, known from the pass
    EXPECT_EQ(together.ShapeByIndex(4).kind, ShapeKind::Point);
}

// A column let go is read again, the same, on its next use; one the file's
// data shares with another open object is kept (it may be holding it).
TEST_F(ShapefileColumns, AReleasedColumnIsReadAgainAndASharedOneIsKept) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    detail::cacheClear();
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    sf.PrefetchNumericCells({0, 1});
    // A copy, because the column's own memory is freed further down.
    const NumericColumn before = sf.NumericCells(1);
    const double* zero = sf.NumericCells(0).values.data();
    {
        // While this second object is open both hold the same data, so the release is refused and
        // both still return the same column. Leaving the block ends the sharing, and the same call
        // then succeeds.
        Shapefile second;
        ASSERT_TRUE(second.Open(shp));  // the cached data, shared
        EXPECT_FALSE(sf.ReleaseNumericCells(1));
        EXPECT_EQ(&second.NumericCells(1), &sf.NumericCells(1));
    }
    EXPECT_TRUE(sf.ReleaseNumericCells(1));
    EXPECT_FALSE(sf.ReleaseNumericCells(1));  // nothing left to free
    expectSameColumn(sf.NumericCells(1), before, "column 1 read again");
    // An equal address of the cells shows that column 0 was not touched by the release of column
    // 1.
    EXPECT_EQ(sf.NumericCells(0).values.data(), zero);  // the other column kept, not read again
    for (int column : {-1, sf.NumFields()}) EXPECT_FALSE(sf.ReleaseNumericCells(column)) << column;
    EXPECT_FALSE(Shapefile().ReleaseNumericCells(0));
}

// Splits the table among 1, 2, 3 and 7 threads. The split must not show: each result is compared
// with the reading through OGR, and the deleted records must come out complete and in ascending
// order.
TEST_F(ShapefileColumns, ThreadsSharingTheTableGiveTheSameColumns) {
    std::vector<std::vector<std::optional<std::string>>> cells;
    for (int r = 0; r < 1000; ++r) {
        const std::string v = std::to_string(r) + ".25";
        // Row r holds r + 0.25, -r and either the same decimal text or "x", so a cell stored under
        // a wrong record would show in the comparison. Nulls and non-numbers are spread over the
        // whole table to fall into different parts.
        cells.push_back({r % 97 == 5 ? std::nullopt : std::optional<std::string>(v), std::to_string(-r),
                         r % 3 ? v : "x", "2021/10/04"});
    }
    const std::string shp =
        test::writeShapefile(dir.file("parts.shp"), wkbPoint, kMixedColumns, test::pointRows(cells));
    // The first and last record, and the two beside a third of 1000, where a split in three has
    // its boundary.
    for (long r : {0L, 333L, 334L, 999L}) test::patchDbfDeletionFlag(test::dbfOf(shp), r, '*');
    const auto layout = detail::readDbfLayout(test::dbfOf(shp));
    ASSERT_TRUE(layout);
    const std::vector<detail::ColumnRequest> requests = {
        {0, detail::CellRule::Real}, {1, detail::CellRule::Integer}, {2, detail::CellRule::Text}};
    // 1000 does not divide evenly by 3 or 7, which also covers parts of unequal size.
    for (unsigned parts : {1u, 2u, 3u, 7u}) {
        std::vector<NumericColumn> got;
        std::vector<long> deleted;
        ASSERT_TRUE(detail::readDbfColumns(*layout, requests, 1000, got, deleted, parts));
        EXPECT_EQ(deleted, (std::vector<long>{0, 333, 334, 999})) << parts;
        ASSERT_EQ(got.size(), 3u);
        for (int f = 0; f < 3; ++f) {
            expectSameColumn(got[static_cast<std::size_t>(f)], throughOgr(shp, f),
                             std::to_string(parts) + " parts, column " + std::to_string(f));
        }
    }
}

// A text column of a large shapefile is read through OGR by several
// threads, each its own range of record numbers: every text in its record,
// empty cells and deleted records (also at the ends of the ranges) empty.
TEST_F(ShapefileColumns, LargeTextColumnReadInRangesKeepsEveryTextInItsRecord) {
    // Large enough for the reader to use several ranges. The text of record r is "t" followed by
    // r, so a text that slipped into another record is recognised.
    constexpr long kRecords = 350000;
    auto isEmpty = [](long r) { return r % 1001 == 7; };
    std::vector<std::vector<std::optional<std::string>>> cells;
    cells.reserve(static_cast<std::size_t>(kRecords));
    for (long r = 0; r < kRecords; ++r)
        cells.push_back({std::nullopt, std::nullopt,
                         isEmpty(r) ? std::nullopt : std::optional<std::string>("t" + std::to_string(r)),
                         std::nullopt});
    const std::string shp =
        test::writeShapefile(dir.file("large.shp"), wkbPoint, kMixedColumns, test::pointRows(cells));
    // The ends of the table and records beside its thirds: 350000 / 3 is about 116666.7 and twice
    // that about 233333.3. The list must stay ascending, because binary_search runs over it.
    const std::vector<long> deleted = {0, 116666, 116667, 233334, kRecords - 1};
    for (long r : deleted) test::patchDbfDeletionFlag(test::dbfOf(shp), r, '*');
    const auto layout = detail::ogrReadLayout(shp);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->numShapes, kRecords);
    detail::TextColumn texts;
    ASSERT_TRUE(detail::ogrReadTexts(shp, *layout, 2, texts));
    // One end position per record, empty and deleted ones included; otherwise the texts after a
    // gap would move up.
    ASSERT_EQ(texts.ends.size(), static_cast<std::size_t>(kRecords));
    long wrong = 0;
    for (long r = 0; r < kRecords; ++r) {
        const bool none = isEmpty(r) || std::binary_search(deleted.begin(), deleted.end(), r);
        const std::string want = none ? "" : "t" + std::to_string(r);
        // Counts each wrong record but prints just the first five, so that a shifted range does
        // not flood the output with thousands of lines.
        if (texts.at(r) != want && ++wrong <= 5)
            ADD_FAILURE() << "record " << r << ": \"" << texts.at(r) << "\", not \"" << want << "\"";
    }
    EXPECT_EQ(wrong, 0);
}

// Texts straight from the .dbf against OGR's, cell for cell: blanks around
// and inside, empty and null cells, a NUL inside a cell, deleted records,
// numbers as texts; a column with a byte beyond ASCII is left to OGR.
TEST_F(ShapefileColumns, StraightTextsEqualOgrTexts) {
    const std::vector<ColumnSpec> columns = {{"TXT", OFTString, 12, 0}, {"NUM", OFTReal, 10, 3}};
    const std::vector<std::optional<std::string>> texts = {
        "2026-09-01", " 42 ", "  a b  ", "", std::nullopt, "12abc", "x", "0", " ", "tab\there", "last"};
    std::vector<std::vector<std::optional<std::string>>> cells;
    for (const auto& t : texts) cells.push_back({t, "1"});
    const std::string shp =
        test::writeShapefile(dir.file("texts.shp"), wkbPoint, columns, test::pointRows(cells));
    const std::string dbf = test::dbfOf(shp);
    // The length is given because a string built from the bare literal would stop at the NUL and
    // lose "cd".
    test::patchDbfCell(dbf, 6, 0, std::string("ab\0cd", 5));  // read up to the NUL
    test::patchDbfCell(dbf, 9, 0, "tab\there");
    test::patchDbfDeletionFlag(dbf, 5, '*');
    // `straightReads` says whether the direct reader should accept the text column. If it does,
    // its texts must equal OGR's; in both cases the public CellText must equal them, so a refusal
    // does not reach the user. The layouts are read within the lambda to follow the patch made
    // between the two calls.
    auto compare = [&](bool straightReads) {
        const auto layout = detail::ogrReadLayout(shp);
        const auto table = detail::readDbfLayout(dbf);
        ASSERT_TRUE(layout && table);
        detail::TextColumn ogr, fast;
        ASSERT_TRUE(detail::ogrReadTexts(shp, *layout, 0, ogr));
        ASSERT_EQ(detail::readDbfTexts(*table, 0, layout->numShapes, fast), straightReads);
        // Passes the same `fast` that the loop below compares, so a refused read must leave its
        // output as it was.
        EXPECT_FALSE(detail::readDbfTexts(*table, 1, layout->numShapes, fast)) << "a numeric field";
        detail::cacheClear();
        Shapefile sf;
        ASSERT_TRUE(sf.Open(shp));
        for (long r = 0; r < layout->numShapes; ++r) {
            if (straightReads) {
                EXPECT_EQ(fast.at(r), ogr.at(r)) << "record " << r;
            }
            EXPECT_EQ(sf.CellText(0, r), ogr.at(r)) << "record " << r << " (public)";
        }
    };
    compare(true);
    // Two bytes beyond ASCII in the last record are enough to make the direct reader refuse the
    // whole column.
    test::patchDbfCell(dbf, 10, 0, "caf\xc3\xa9");
    compare(false);
}

// A cell as a numeric column reads it: a number, empty, or a text that is
// not a number (kept for the message).
struct CellReading {
    bool number = false;
    double value = 0;
    std::string text;  // of a cell that is written but is not a number
};

// A column keeps the text of its first cell without a number and of no other. For a later one the
// result has neither number nor text, so a test that wants the text must make the cell in question
// the first.
CellReading cellOf(const NumericColumn& c, long shape) {
    CellReading r;
    r.number = c.isNumber(shape);
    if (r.number) r.value = c.values.at(static_cast<std::size_t>(shape));
    else if (c.firstNonNumeric == shape) r.text = c.firstNonNumericText;
    return r;
}

// Puts each cell into a real and an integer column and reads it in three ways. Each reader must
// tell three outcomes apart: a number, an empty cell, and a text that is not a number and is kept
// for the message.
TEST_F(ShapefileColumns, NumericCellsThatAreNotNumbersAreNamedByEveryReader) {
    const std::vector<ColumnSpec> columns = {{"REAL", OFTReal, 12, 3}, {"INT", OFTInteger, 9, 0}};
    // Works as a marker only as long as no case expects the number -1.
    constexpr double kText = -1;  // marks a cell that is not a number
    const struct {
        std::string cell;
        double real, integer;  // kNone: empty; kText: not a number
        bool ogrSeesText = true;
        std::string ogrRealText = "";  // OGR's own text of a value it read in full, if any
    } cases[] = {
        {"NA", kText, kText},
        {"N/A", kText, kText},
        {"-", kText, kText},
        {"NULL", kText, kText},
        {"?", kText, kText},
        {"abc", kText, kText},
        {"1,5", kText, kText},
        {"12,345.6", kText, kText},
        {"1.2.3", kText, kText},
        {"nan", kText, kText},
        {"inf", kText, kText},
        {"1e400", kText, kText, true, "inf"},
        {"12abc", kText, kText},
        {"+-3", kText, kText},
        {"1.5e", kText, kText},
        // OGR reads a hexadecimal text of a real column into a number before
        // its text can be seen; such a table is read straight from its bytes.
        {"0x1A", kText, kText, false},
        {"184.5", 184.5, 184.5},
        {" 7 ", 7, 7},
        {"1e5", 1e5, 1e5},
        {"+3", 3, 3},
        {".5", 0.5, 0.5},
        {"-0", -0.0, 0},
        {"1e-400", 0, 0},
        {"*****", kNone, kNone},
        {"", kNone, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cell \"" + c.cell + "\"");
        detail::cacheClear();
        // Record 0 keeps the number 1 throughout; only record 1 is patched, so it is the first and
        // only cell that can fail to be a number.
        const std::string shp = test::writeShapefile(dir.file("cells.shp"), wkbPoint, columns,
                                                     test::pointRows({{"1", "1"}, {"2", "2"}}));
        for (int f = 0; f < 2; ++f) {
            const std::size_t width = static_cast<std::size_t>(columns[f].width);
            // Right-aligns the cell and fills its whole width, so nothing of the old value
            // remains. The cell must not be longer than the column, because the unsigned
            // subtraction would wrap; the longest here has 8 characters and the narrower column 9.
            test::patchDbfCell(test::dbfOf(shp), 1, f, std::string(width - c.cell.size(), ' ') + c.cell);
        }
        Shapefile sf;
        ASSERT_TRUE(sf.Open(shp));
        for (int f = 0; f < 2; ++f) {
            const double expected = f == 0 ? c.real : c.integer;
            NumericColumn fast;
            ASSERT_TRUE(
                straight(shp, f, f == 0 ? detail::CellRule::Real : detail::CellRule::Integer, 2, fast));
            const std::pair<const char*, NumericColumn> readers[] = {
                {"straight", fast}, {"public", sf.NumericCells(f)}, {"OGR", throughOgr(shp, f)}};
            for (const auto& [reader, column] : readers) {
                // Leaves out just the one combination in which OGR has already turned the text
                // into a number: the hexadecimal cell in the real column. The integer column is
                // still checked through OGR.
                if (std::string(reader) == "OGR" && !c.ogrSeesText && f == 0) continue;
                SCOPED_TRACE(std::string(reader) + " reader, column " + columns[f].name);
                const CellReading got = cellOf(column, 1);
                EXPECT_TRUE(cellOf(column, 0).number);
                // An empty cell counts here as well, so firstNonNumeric alone does not separate
                // empty from not a number; the kept text does.
                EXPECT_EQ(column.firstNonNumeric, got.number ? -1 : 1);
                // NaN has to be asked for first, since it equals nothing and would otherwise fall
                // through to the branch for numbers. A cell filled with asterisks belongs here too
                // and counts as empty.
                if (std::isnan(expected)) {
                    EXPECT_FALSE(got.number);
                    EXPECT_EQ(got.text, "");
                } else if (expected == kText) {
                    EXPECT_FALSE(got.number);
                    const bool ogrText = std::string(reader) == "OGR" && f == 0 && !c.ogrRealText.empty();
                    // The message text is the cell without its padding. The exception is 1e400 in
                    // the real column, where OGR has already read the value and gives back "inf".
                    EXPECT_EQ(got.text, ogrText ? c.ogrRealText : std::string(detail::trimBlanks(c.cell)));
                } else {
                    ASSERT_TRUE(got.number);
                    // Bytes are compared for the sake of "-0": the real column must give -0 and
                    // the integer column plain 0.
                    EXPECT_EQ(std::memcmp(&got.value, &expected, sizeof expected), 0) << got.value;
                }
            }
        }
    }
}

TEST_F(ShapefileColumns, DeletedRecordKeepsItsIndexWithoutNumbers) {
    const std::string shp =
        test::writeShapefile(dir.file("deleted.shp"), wkbPoint, kMixedColumns, mixedRows());
    // Sets only the flag byte in front of each record; the cells keep their bytes, so the readers
    // have to heed the flag to leave the numbers out.
    test::patchDbfDeletionFlag(test::dbfOf(shp), 2, '*');
    test::patchDbfDeletionFlag(test::dbfOf(shp), 4, '*');
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    // OGR counts deleted records and gives each feature its record number.
    EXPECT_EQ(sf.NumShapes(), 6);
    // Records 2 and 4 held 0 and 123456 and lose them through the deletion; record 3 was null
    // already. Record 5 still has its 7 at index 5, so the records behind a deleted one do not
    // move up.
    expectColumn(sf.NumericCells(1), {5, -2, kNone, kNone, kNone, 7}, "CNT");
    for (int f = 0; f < 3; ++f) {  // the columns with numbers in them
        NumericColumn fast;
        ASSERT_TRUE(straight(shp, f, ruleOf(sf.FieldByIndex(f)->type), sf.NumShapes(), fast));
        expectSameColumn(fast, throughOgr(shp, f), sf.FieldByIndex(f)->name);
    }
    EXPECT_EQ(sf.CellValueAt(2, 4), CellValue{});
    EXPECT_EQ(sf.CellText(2, 0), "42");
}

// A copy with its points converted holds the file's table, not a second
// one: a column read through either is the same array, the deleted records
// known through either are known to both, and its points are converted
// alike whether the file had read its shapes first or not.
TEST_F(ShapefileColumns, ConvertedCopySharesTheFilesTable) {
    const std::string shp =
        test::writeShapefile(dir.file("shared.shp"), wkbPoint, kMixedColumns, mixedRows());
    test::patchDbfDeletionFlag(test::dbfOf(shp), 2, '*');
    // The converter changes the points in place and returns true to report success.
    auto shift = [](std::vector<Point>& p) {
        for (Point& q : p) q.x += 100;
        return true;
    };
    // Both orders matter, because the copies may find the file's points already loaded or have to
    // bring them in themselves.
    for (const bool shapesFirst : {false, true}) {
        SCOPED_TRACE(shapesFirst ? "the file's shapes read first" : "the file's shapes unread");
        detail::cacheClear();
        Shapefile sf;
        ASSERT_TRUE(sf.Open(shp));
        std::vector<Point> own;
        if (shapesFirst) own = sf.ShapePoints();
        const std::optional<Shapefile> eager = sf.WithPointsConverted(shift);
        // This copy is given its bounds along with the converter, as its points are not converted
        // until they are first used.
        const std::optional<Shapefile> lazy = sf.WithPointsConvertedOnFirstUse(shift, sf.Bounds());
        ASSERT_TRUE(eager && lazy);
        // Equal addresses, not just equal numbers, show that there is one table in memory for the
        // file and its copies.
        EXPECT_EQ(&eager->NumericCells(1), &sf.NumericCells(1));
        EXPECT_EQ(&lazy->NumericCells(0), &sf.NumericCells(0));
        // Asked of the copy first and of the file afterwards, to show that the knowledge is shared
        // in both directions.
        EXPECT_TRUE(eager->RecordIsDeleted(2));
        EXPECT_TRUE(sf.RecordIsDeleted(2));
        EXPECT_FALSE(lazy->RecordIsDeleted(1));
        EXPECT_EQ(lazy->CellText(2, 0), "42");
        for (const Shapefile* copy : {&*eager, &*lazy}) {
            ASSERT_EQ(copy->ShapePoints().size(), 6u);
            // The deleted record still counts among the six points but has a null shape in both
            // copies, so indices stay aligned with the table.
            EXPECT_TRUE(copy->ShapeIsNull(2));
            EXPECT_EQ(copy->ShapePoints()[1].x, 101);
            EXPECT_EQ(copy->ShapePoints()[1].y, 2);
        }
        if (shapesFirst) {
            EXPECT_TRUE(sf.ShapePoints() == own);  // the file's own points stay as they were
        }
        // Record 1 is at x = 1 in the file and at 101 in the copies; the conversion must work on
        // points of its own.
        EXPECT_EQ(sf.ShapePoints()[1].x, 1);
    }
}

TEST_F(ShapefileColumns, SameNumbersAndTextsUnderADecimalCommaLocale) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    // Copied into a string because the pointer returned by setlocale may be invalidated by the
    // next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    Shapefile sf;
    // From here to the restoring call nothing may leave the test early, or later tests would run
    // under the wrong locale. Results are therefore only collected, and the ASSERT on `opened`
    // waits until the locale is back.
    const bool opened = sf.Open(shp);
    std::vector<std::string> texts;
    if (opened) {
        for (int f = 0; f < 3; ++f) throughOgr(shp, f);  // the OGR way under this locale too
        texts = {sf.CellText(0, 0), sf.CellText(0, 4), sf.CellText(2, 4)};
    }
    const NumericColumn viaOgr = opened ? throughOgr(shp, 0) : NumericColumn{};
    const NumericColumn straightColumn = opened ? sf.NumericCells(0) : NumericColumn{};
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(opened);
    // The texts must keep the decimal point, and "1000.125" must not turn into a number cut off at
    // the point.
    EXPECT_EQ(texts, (std::vector<std::string>{"12.5", "1000.125", "-0.5"}));
    expectColumn(straightColumn, {12.5, -3.25, kNone, 0, 1000.125, 7}, "NUM");
    expectSameColumn(straightColumn, viaOgr, "NUM");
}

// A copy holding some records only: every column, text and shape of the
// kept records in order, one column replaced, and the way back to the file's
// records; copies of it (converted points, records kept again) read the
// same records.
TEST_F(ShapefileColumns, CopyWithRecordsKept) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    // Takes ascending record numbers, the index of the column to replace, and one new value for
    // each kept record. A NaN among the values becomes a cell without a number.
    const std::optional<Shapefile> kept = sf.WithRecordsKept({1, 3, 4}, 1, {10, kNone, 40});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Path(), shp);
    EXPECT_EQ(kept->NumShapes(), 3);
    EXPECT_EQ(kept->NumFields(), 4);
    expectColumn(kept->NumericCells(0), {-3.25, 0, 1000.125}, "NUM kept");
    expectColumn(kept->NumericCells(1), {10, kNone, 40}, "CNT replaced");
    expectColumn(kept->NumericCells(2), {kNone, 1000, -0.5}, "TXT kept");
    EXPECT_EQ(kept->CellText(2, 0), "abc");
    EXPECT_EQ(kept->CellText(2, 2), "-0.5");
    ASSERT_EQ(kept->ShapePoints().size(), 3u);
    EXPECT_EQ(kept->ShapePoints()[1].x, 3);
    EXPECT_EQ(kept->ShapePoints()[1].y, 6);
    // The bounds come from the kept points (1, 2), (3, 6) and (4, 8), not from the whole file,
    // which would begin at (0, 0) and end at (5, 10).
    const Extents b = kept->Bounds();
    EXPECT_EQ(b.xMin, 1);
    EXPECT_EQ(b.yMin, 2);
    EXPECT_EQ(b.xMax, 4);
    EXPECT_EQ(b.yMax, 8);
    // Translates a position in the copy into the record number in the file: 0 is record 1 and 2 is
    // record 4. For the file itself the two numbers are the same.
    EXPECT_EQ(kept->RecordInFile(0), 1);
    EXPECT_EQ(kept->RecordInFile(2), 4);
    EXPECT_EQ(sf.RecordInFile(2), 2);
    // The file itself is untouched.
    expectColumn(sf.NumericCells(1), {5, -2, 0, kNone, 123456, 7}, "CNT of the file");

    const std::optional<Shapefile> moved = kept->WithPointsConverted([](std::vector<Point>& p) {
        for (Point& q : p) q.x += 100;
        return true;
    });
    ASSERT_TRUE(moved);
    expectColumn(moved->NumericCells(1), {10, kNone, 40}, "CNT of the converted copy");
    EXPECT_EQ(moved->ShapePoints()[0].x, 101);

    // The record numbers refer to the copy and not to the file: positions 0 and 2 of {1, 3, 4} are
    // records 1 and 4. Column 0 is replaced this time, and the earlier replacement of CNT has to
    // survive.
    const std::optional<Shapefile> again = kept->WithRecordsKept({0, 2}, 0, {7, 8});
    ASSERT_TRUE(again);
    expectColumn(again->NumericCells(1), {10, 40}, "CNT kept twice");
    EXPECT_EQ(again->RecordInFile(1), 4);

    // Each wrong request gives no copy at all instead of one with some records left out. The order
    // is part of the contract, since the kept records are meant to stay in file order.
    EXPECT_FALSE(sf.WithRecordsKept({3, 1}, 1, {0, 0}));  // not ascending
    EXPECT_FALSE(sf.WithRecordsKept({1, 6}, 1, {0, 0}));  // beyond the file
    EXPECT_FALSE(sf.WithRecordsKept({1, 2}, 1, {0}));     // a value short
    EXPECT_FALSE(sf.WithRecordsKept({1}, 4, {0}));        // no such column
}

// A copy with memory of its own: the same cells, texts and points as the
// file's open, read into columns of its own (which a later open of the file
// does not share, and which go with the copy); of a copy holding some
// records, those records.
TEST_F(ShapefileColumns, UnsharedCopyReadsTheSameCellsIntoItsOwnColumns) {
    const std::string shp = test::writeShapefile(dir.file("mixed.shp"), wkbPoint, kMixedColumns, mixedRows());
    Shapefile sf;
    ASSERT_TRUE(sf.Open(shp));
    // A reference into the data that `sf` holds; it stays valid because `sf` remains open to the
    // end and the column is not released.
    const NumericColumn& shared = sf.NumericCells(1);
    {
        // The block destroys the separate copy before the file is opened again, so the check after
        // it also shows that the shared column outlived the copy.
        const Shapefile own = sf.Unshared();
        EXPECT_EQ(own.Path(), shp);
        EXPECT_EQ(own.NumShapes(), sf.NumShapes());
        own.PrefetchNumericCells({0, 1});
        for (int c = 0; c < sf.NumFields(); ++c) {
            expectSameColumn(own.NumericCells(c), sf.NumericCells(c), sf.FieldByIndex(c)->name);
            for (long i = 0; i < sf.NumShapes(); ++i) EXPECT_EQ(own.CellText(c, i), sf.CellText(c, i));
        }
        // The same contents at another address: the copy did not take its column from the cache.
        EXPECT_NE(&own.NumericCells(1), &shared);
        ASSERT_EQ(own.ShapePoints().size(), sf.ShapePoints().size());
        for (std::size_t i = 0; i < sf.ShapePoints().size(); ++i) {
            EXPECT_EQ(own.ShapePoints()[i].x, sf.ShapePoints()[i].x);
            EXPECT_EQ(own.ShapePoints()[i].y, sf.ShapePoints()[i].y);
        }
    }
    Shapefile reopened;
    ASSERT_TRUE(reopened.Open(shp));
    // The new open must find the data `sf` is using, not columns that the separate copy had read.
    EXPECT_EQ(&reopened.NumericCells(1), &shared);

    const std::optional<Shapefile> kept = sf.WithRecordsKept({1, 3, 4}, 1, {10, kNone, 40});
    ASSERT_TRUE(kept);
    const Shapefile keptOwn = kept->Unshared();
    // The replaced values are not in the file, so the separate copy has to carry them over and
    // cannot obtain them by reading again. The selection of records must be carried over in the
    // same way.
    expectColumn(keptOwn.NumericCells(1), {10, kNone, 40}, "CNT replaced, own copy");
    EXPECT_EQ(keptOwn.CellText(2, 0), "abc");
    EXPECT_EQ(keptOwn.RecordInFile(2), 4);
    // Copying an object that is not open gives another closed one.
    EXPECT_FALSE(Shapefile().Unshared().IsOpen());
}

// The range of a column's numbers leaves out the cells without one, and
// there is none when no cell holds a number.
TEST(ColumnRange, SpansTheCellsThatHoldANumber) {
    struct Case {
        std::vector<double> values;  // kNone: no number
        std::optional<ValueRange> range;
    };
    const Case cases[] = {
        {{10, 20, 80}, ValueRange{10, 80}},
        {{kNone, -9, -2, kNone, -5}, ValueRange{-9, -2}},
        {{kNone, 3}, ValueRange{3, 3}},
        {{kNone, kNone}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        NumericColumn cells;
        for (double v : c.values) {
            // A cell without a number holds 0 and is marked in the parallel `noNumber`. The cases
            // would show a range that overlooked the mark: {kNone, 3} would start at 0 instead of
            // 3, and the negative numbers would end at 0 instead of -2.
            cells.values.push_back(std::isnan(v) ? 0 : v);
            cells.noNumber.push_back(std::isnan(v));
        }
        const std::optional<ValueRange> got = numberRange(cells);
        ASSERT_EQ(got.has_value(), c.range.has_value()) << c.values.size();
        // Both are empty at this point, because the check above has matched them, so there is
        // nothing to dereference.
        if (!got) continue;
        EXPECT_EQ(got->low, c.range->low);
        EXPECT_EQ(got->high, c.range->high);
    }
}

}  // namespace
}  // namespace tarvel::map
