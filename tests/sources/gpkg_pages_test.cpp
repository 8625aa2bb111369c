// A GeoPackage point table read from the pages of its file gives what the
// same table gives through SQL: the points, empty and whole cells, integers
// of every stored size, reals stored as integers, texts; over deep trees of
// small pages, the largest pages, a free-list of deleted rows and an empty
// table. A column the pages do not give (a cell of another kind than its
// field, a field added after the rows) is read through SQL, or as OGR reads
// it where SQL does not (a text in a numeric column); a table it does not
// read (a row running on in overflow pages, changes still in the log) it
// declines, and the layer is read through SQL. A file changed after open
// has its columns read again through SQL. A damaged file never crashes it
// and never gives cells other than SQL's.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <sqlite3.h>

#include "map/gpkg_pages.h"
#include "map/gpkg_points.h"
#include "map/shapefile.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel {
namespace {

using map::detail::GeoPackageLayer;

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why << " in " << sql;
}

// A layer "pts" of `rows` points with an integer N, a real V and a text T:
// some cells empty, some records without a point. The R-tree triggers are
// dropped, so that plain SQL (without GDAL's functions) may change rows.
void makeGeoPackage(const std::string& path, int rows, int pageSize) {
    GDALAllRegister();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GPKG"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(ds, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "pts", nullptr, wkbPoint, nullptr);
    for (auto [name, type] :
         {std::pair{"N", OFTInteger}, std::pair{"V", OFTReal}, std::pair{"T", OFTString}}) {
        OGRFieldDefnH fd = OGR_Fld_Create(name, type);
        OGR_L_CreateField(layer, fd, TRUE);
        OGR_Fld_Destroy(fd);
    }
    GDALDatasetStartTransaction(ds, FALSE);
    for (int i = 0; i < rows; ++i) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldInteger(f, 0, i * 3 - 50);
        if (i % 5 != 0) OGR_F_SetFieldDouble(f, 1, i * 0.5 - 7.25);
        if (i % 7 != 0) OGR_F_SetFieldString(f, 2, ("text " + std::to_string(i)).c_str());
        if (i % 11 != 3) {
            OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(g, 0, 300000 + i * 1.5, 5000000 - i * 0.75);
            OGR_F_SetGeometryDirectly(f, g);
        }
        ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
        OGR_F_Destroy(f);
    }
    GDALDatasetCommitTransaction(ds);
    GDALClose(ds);
    exec(path,
         "DROP TRIGGER IF EXISTS rtree_pts_geom_insert; DROP TRIGGER IF EXISTS rtree_pts_geom_update1;"
         "DROP TRIGGER IF EXISTS rtree_pts_geom_update2; DROP TRIGGER IF EXISTS rtree_pts_geom_update3;"
         "DROP TRIGGER IF EXISTS rtree_pts_geom_update4; DROP TRIGGER IF EXISTS rtree_pts_geom_delete;" +
             (pageSize ? "PRAGMA page_size = " + std::to_string(pageSize) + "; VACUUM;" : std::string()));
}

// The layer as the program describes it to the readers (from OGR).
GeoPackageLayer layerOf(const std::string& path) {
    GeoPackageLayer g;
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) return g;
    g = map::detail::geoPackageLayerOf(path, GDALDatasetGetLayer(ds, 0));
    GDALClose(ds);
    return g;
}

// A numeric field's cells as OGR's feature loop gives them, NaN where unset.
std::optional<std::vector<double>> ogrColumn(const std::string& path, int field) {
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) return std::nullopt;
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    std::vector<double> cells;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        cells.push_back(OGR_F_IsFieldSetAndNotNull(f, field) ? OGR_F_GetFieldAsDouble(f, field) : NAN);
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return cells;
}

std::optional<map::SourceTable> fromPages(const GeoPackageLayer& layer) {
    const std::string path = layer.path;
    return map::detail::readGeoPackageFromPages(layer, [path](int field) { return ogrColumn(path, field); });
}

bool sameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The cells read from the pages, asked for as the programs ask (one field,
// or all numeric fields in one pass), against the table read through SQL.
void expectSameAsSql(const map::SourceTable& pages, const map::SourceTable& sql) {
    ASSERT_EQ(pages.points.size(), sql.points.size());
    ASSERT_EQ(pages.isNull, sql.isNull);
    for (std::size_t i = 0; i < sql.points.size(); ++i)
        if (!sql.isNull[i]) {
            ASSERT_EQ(pages.points[i].x, sql.points[i].x) << "record " << i;
            ASSERT_EQ(pages.points[i].y, sql.points[i].y) << "record " << i;
        }
    std::vector<int> numeric;
    for (std::size_t f = 0; f < sql.fields.size(); ++f)
        if (sql.fields[f].type != map::FieldType::String) numeric.push_back(static_cast<int>(f));
    const std::vector<std::vector<double>> together = pages.laterNumbers(numeric);
    ASSERT_EQ(together.size(), numeric.size());
    for (std::size_t n = 0; n < numeric.size(); ++n) {
        const auto f = static_cast<std::size_t>(numeric[n]);
        const std::vector<double> alone = pages.laterNumbers({numeric[n]}).front();
        ASSERT_EQ(alone.size(), sql.numbers[f].size());
        ASSERT_EQ(together[n].size(), sql.numbers[f].size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            ASSERT_TRUE(sameNumber(alone[i], sql.numbers[f][i])) << sql.fields[f].name << " record " << i;
            ASSERT_TRUE(sameNumber(together[n][i], sql.numbers[f][i]))
                << sql.fields[f].name << " record " << i;
        }
    }
    for (std::size_t f = 0; f < sql.fields.size(); ++f) {
        if (sql.fields[f].type != map::FieldType::String) continue;
        const map::TextCells texts = pages.laterTexts(static_cast<int>(f));
        EXPECT_EQ(texts.chars, sql.texts[f].chars) << sql.fields[f].name;
        EXPECT_EQ(texts.ends, sql.texts[f].ends) << sql.fields[f].name;
    }
}

// Every numeric column read from the pages against OGR's feature loop.
void expectNumbersAsOgrReads(const map::SourceTable& pages, const std::string& path) {
    for (std::size_t f = 0; f < pages.fields.size(); ++f) {
        if (pages.fields[f].type == map::FieldType::String) continue;
        const std::optional<std::vector<double>> ogr = ogrColumn(path, static_cast<int>(f));
        ASSERT_TRUE(ogr);
        const std::vector<double> cells = pages.laterNumbers({static_cast<int>(f)}).front();
        ASSERT_EQ(cells.size(), ogr->size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            ASSERT_TRUE(sameNumber(cells[i], (*ogr)[i])) << pages.fields[f].name << " record " << i;
    }
}

// A GeoPackage geometry with an envelope (flags 0x03: little-endian, x/y
// envelope) before the WKB of the point (x, y).
std::vector<unsigned char> pointWithEnvelope(double x, double y) {
    std::vector<unsigned char> blob = {'G', 'P', 0, 0x03, 0, 0, 0, 0};
    auto add = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        blob.insert(blob.end(), b, b + n);
    };
    for (double v : {x, x, y, y}) add(&v, 8);
    const unsigned char head[] = {1, 1, 0, 0, 0};
    add(head, 5);
    add(&x, 8);
    add(&y, 8);
    return blob;
}

void setGeometry(const std::string& path, int fid, const std::vector<unsigned char>& blob) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE pts SET geom = ?1 WHERE fid = ?2", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, fid);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

long long freePages(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &st, nullptr);
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

struct TableCase {
    const char* what;
    int rows;
    int pageSize;  // 0: GDAL's
    std::function<void(const std::string&)> change;
    bool fromPages;  // read from the pages, else declined
};

TEST(GeoPackagePages, ReadAsSqlReadsOrDeclined) {
    const std::vector<TableCase> cases = {
        {"a plain table", 400, 0, nullptr, true},
        {"an empty table", 0, 0, nullptr, true},
        {"a deep tree of small pages", 20000, 512, nullptr, true},
        {"the largest pages", 5000, 65536, nullptr, true},
        {"empty cells, integers of every stored size, reals stored as integers, texts", 400, 0,
         [](const std::string& p) {
             exec(p,
                  "UPDATE pts SET N = NULL WHERE fid % 3 = 0;"
                  "UPDATE pts SET N = 0 WHERE fid = 2; UPDATE pts SET N = 1 WHERE fid = 4;"
                  "UPDATE pts SET N = -100 WHERE fid = 5; UPDATE pts SET N = -30000 WHERE fid = 7;"
                  "UPDATE pts SET N = 8000000 WHERE fid = 8; UPDATE pts SET N = -2000000000 WHERE fid = 10;"
                  "UPDATE pts SET N = 140000000000000 WHERE fid = 11;"
                  "UPDATE pts SET N = -9007199254740993 WHERE fid = 13;"
                  "UPDATE pts SET N = 2.5 WHERE fid = 14;"
                  "UPDATE pts SET V = 30.0 WHERE fid % 4 = 1; UPDATE pts SET V = -1e300 WHERE fid = 16;"
                  "UPDATE pts SET V = 9e999 WHERE fid = 17;"
                  "UPDATE pts SET T = '' WHERE fid = 19; UPDATE pts SET T = 'Grün, ß' WHERE fid = 20;"
                  "UPDATE pts SET T = CAST(x'6100620063' AS TEXT) WHERE fid = 22;"
                  "UPDATE pts SET geom = NULL WHERE fid = 23;");
             setGeometry(p, 25, pointWithEnvelope(12.5, -3.25));
             setGeometry(p, 26, {'G', 'P', 0, 0x11, 0, 0, 0, 0});  // empty
             setGeometry(p, 28, {'X', 'Y', 1});
         },
         true},
        {"a free-list of deleted rows", 6000, 1024,
         [](const std::string& p) {
             exec(p, "DELETE FROM pts WHERE fid > 100 AND fid % 9 <> 0");
             EXPECT_GT(freePages(p), 0);
         },
         true},
        {"a row running on in overflow pages", 400, 0,
         [](const std::string& p) { exec(p, "UPDATE pts SET T = printf('%.5000c', 'x') WHERE fid = 30"); },
         false},
        {"a text in a numeric column", 400, 0,
         [](const std::string& p) { exec(p, "UPDATE pts SET V = 'abc' WHERE fid = 30"); }, true},
        {"a blob in a text column", 400, 0,
         [](const std::string& p) { exec(p, "UPDATE pts SET T = x'41420043' WHERE fid = 30"); }, true},
        {"a field added after the rows", 400, 0,
         [](const std::string& p) { exec(p, "ALTER TABLE pts ADD COLUMN W REAL DEFAULT 4.5"); }, true},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("t.gpkg");
        makeGeoPackage(path, c.rows, c.pageSize);
        if (c.change) c.change(path);
        const GeoPackageLayer layer = layerOf(path);
        if (!c.change) {
            ASSERT_EQ(layer.records, c.rows);
        }
        const std::optional<map::SourceTable> pages = fromPages(layer);
        ASSERT_EQ(pages.has_value(), c.fromPages);
        const std::optional<map::SourceTable> sql = map::detail::readGeoPackagePoints(layer);
        // SQL reads all but a text among numbers; the layer is read through
        // OGR then.
        const bool textAmongNumbers = std::string(c.what) == "a text in a numeric column";
        ASSERT_EQ(sql.has_value(), !textAmongNumbers);
        if (pages && sql) expectSameAsSql(*pages, *sql);
        if (pages && !sql) expectNumbersAsOgrReads(*pages, path);
        // The program's open: whichever way it read, the records OGR counts.
        map::Shapefile file;
        ASSERT_TRUE(file.Open(path)) << file.ErrorMsg(file.LastErrorCode());
        EXPECT_EQ(file.NumShapes(), layer.records);
    }
}

TEST(GeoPackagePages, TheProgramsCellsAreSqlsAskedForOneByOneOrTogether) {
    test::TempDir dir;
    const std::string path = dir.file("t.gpkg");
    makeGeoPackage(path, 3000, 1024);
    exec(path, "UPDATE pts SET N = NULL WHERE fid % 13 = 0; UPDATE pts SET V = 7 WHERE fid % 17 = 0");
    const GeoPackageLayer layer = layerOf(path);
    ASSERT_TRUE(fromPages(layer));
    const std::optional<map::SourceTable> sql = map::detail::readGeoPackagePoints(layer);
    ASSERT_TRUE(sql);
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "together" : "one by one");
        map::detail::cacheClear();
        map::Shapefile file;
        ASSERT_TRUE(file.Open(path)) << file.ErrorMsg(file.LastErrorCode());
        ASSERT_EQ(file.NumShapes(), 3000);
        if (together) file.PrefetchNumericCells({0, 1, 2});
        for (int f : {0, 1}) {
            const map::NumericColumn& cells = file.NumericCells(f);
            for (long i = 0; i < 3000; ++i) {
                const double want = sql->numbers[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)];
                ASSERT_EQ(cells.isNumber(i), !std::isnan(want)) << f << " record " << i;
                if (cells.isNumber(i)) {
                    ASSERT_EQ(cells.values[static_cast<std::size_t>(i)], want);
                }
            }
        }
        for (long i = 0; i < 3000; ++i) {
            ASSERT_EQ(file.CellText(2, i), sql->texts[2].at(static_cast<std::size_t>(i))) << "record " << i;
            ASSERT_EQ(file.ShapeIsNull(i), sql->isNull[static_cast<std::size_t>(i)]);
            if (!file.ShapeIsNull(i)) {
                ASSERT_EQ(file.ShapePoints()[static_cast<std::size_t>(i)].x,
                          sql->points[static_cast<std::size_t>(i)].x);
            }
        }
    }
}

TEST(GeoPackagePages, AFileChangedAfterOpenHasItsColumnsReadThroughSql) {
    test::TempDir dir;
    const std::string path = dir.file("t.gpkg");
    makeGeoPackage(path, 2000, 1024);
    const GeoPackageLayer layer = layerOf(path);
    // A value changed: the new one is read.
    {
        const std::optional<map::SourceTable> pages = fromPages(layer);
        ASSERT_TRUE(pages);
        exec(path, "UPDATE pts SET V = 1234.5 WHERE fid = 2");
        EXPECT_EQ(pages->laterNumbers({1}).front()[1], 1234.5);
    }
    // A row deleted: the rows no longer match the points, no cell is read.
    {
        const std::optional<map::SourceTable> pages = fromPages(layer);
        ASSERT_TRUE(pages);
        exec(path, "DELETE FROM pts WHERE fid = 7");
        const std::vector<double> values = pages->laterNumbers({0, 1})[1];
        ASSERT_EQ(values.size(), 2000u);
        for (double v : values) ASSERT_TRUE(std::isnan(v));
        const map::TextCells texts = pages->laterTexts(2);
        ASSERT_EQ(texts.size(), 2000u);
        EXPECT_TRUE(texts.chars.empty());
    }
}

TEST(GeoPackagePages, ChangesStillInTheLogAreReadThroughSql) {
    test::TempDir dir;
    const std::string path = dir.file("t.gpkg");
    makeGeoPackage(path, 500, 0);
    const GeoPackageLayer layer = layerOf(path);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "UPDATE pts SET V = 99.5 WHERE fid = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_FALSE(fromPages(layer));
    map::Shapefile file;
    ASSERT_TRUE(file.Open(path)) << file.ErrorMsg(file.LastErrorCode());
    EXPECT_EQ(file.NumericCells(1).values[0], 99.5);
    sqlite3_close(writer);
    // The log checkpointed into the file at the writer's close: read from
    // the pages again, the change with it.
    const std::optional<map::SourceTable> pages = fromPages(layer);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->laterNumbers({1}).front()[0], 99.5);
}

long openDescriptors() {
    std::error_code ec;
    long n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// The connections a table keeps between its reads are few however many
// tables are open: many files open at once hold no more descriptors than
// a few files' worth.
TEST(GeoPackagePages, ManyOpenFilesKeepFewConnections) {
    test::TempDir dir;
    const std::string first = dir.file("f0.gpkg");
    makeGeoPackage(first, 50, 0);
    std::vector<std::string> paths = {first};
    for (int i = 1; i < 100; ++i) {
        paths.push_back(dir.file("f" + std::to_string(i) + ".gpkg"));
        std::filesystem::copy_file(first, paths.back());
    }
    const long before = openDescriptors();
    std::vector<map::Shapefile> files(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(files[i].Open(paths[i])) << files[i].ErrorMsg(files[i].LastErrorCode());
        ASSERT_EQ(files[i].NumericCells(0).values.size(), 50u);
    }
    EXPECT_LE(openDescriptors() - before, 64 + 8);
}

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whatever a damaged file holds: no crash (the sanitizer build checks each
// read), and cells read from the pages only where SQL reads the same.
void expectNoCrashAndSqlsCells(const GeoPackageLayer& layer) {
    const std::optional<map::SourceTable> pages = fromPages(layer);
    if (!pages) return;
    const std::optional<map::SourceTable> sql = map::detail::readGeoPackagePoints(layer);
    if (sql) expectSameAsSql(*pages, *sql);
}

TEST(GeoPackagePages, ADamagedFileIsDeclinedOrReadAsSqlReadsIt) {
    test::TempDir dir;
    const std::string good = dir.file("good.gpkg"), path = dir.file("t.gpkg");
    makeGeoPackage(good, 600, 512);
    GeoPackageLayer layer = layerOf(good);
    layer.path = path;
    const std::vector<char> original = bytesOf(good);
    ASSERT_GT(original.size(), 20000u);
    auto patched = [&](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<char> b = original;
        for (std::size_t i = 0; i < bytes.size(); ++i) b[at + i] = static_cast<char>(bytes[i]);
        return b;
    };
    struct Damage {
        const char* what;
        std::vector<char> bytes;
    };
    const std::vector<Damage> damages = {
        {"cut to half", {original.begin(), original.begin() + static_cast<long>(original.size() / 2)}},
        {"cut inside a page", {original.begin(), original.end() - 100}},
        {"only the header", {original.begin(), original.begin() + 100}},
        {"a page size larger than the file's", patched(16, {0x10, 0x00})},
        {"a page size smaller than the file's", patched(16, {0x02, 0x00})},
        {"a page size no power of two", patched(16, {0x03, 0x00})},
        {"all reserved bytes", patched(20, {0xFF})},
        {"more pages declared than the file holds", patched(28, {0x7F, 0xFF, 0xFF, 0xFF})},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        write(path, d.bytes);
        expectNoCrashAndSqlsCells(layer);
    }
    // Single bytes changed all over the file, at positions spread by a
    // fixed sequence.
    unsigned long long state = 12345;
    for (int trial = 0; trial < 300; ++trial) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::size_t at = static_cast<std::size_t>(state >> 33) % original.size();
        const auto value = static_cast<unsigned char>(state >> 17);
        SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value));
        write(path, patched(at, {value}));
        expectNoCrashAndSqlsCells(layer);
    }
}

}  // namespace
}  // namespace tarvel
