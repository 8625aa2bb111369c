/*
 * Reads a GeoPackage's point table through SQL. A layer description is first taken from OGR:
 * names, fields and the record count that later reads are checked against. The whole-table read
 * splits the span of feature ids into ranges, and each worker reads one on its own connection,
 * writing points and numbers straight into its own stretch of shared arrays while texts and null
 * marks stay with the range. Once the workers are done, the ranges are closed up and joined in id
 * order. A single column can also be read alone in that same id order, so its cells match the
 * points by row.
 */
#include "map/gpkg_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include <sqlite3.h>

#include "common/run_workers.h"
#include "map/ogr_reader.h"

namespace tarvel::map::detail {

namespace {

// Identifiers cannot be bound as statement parameters, so table and column names go into the SQL
// text through here. An inner quote is doubled: a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Copies byte by byte because coordinates in a blob need not be aligned for a double. Only
// big-endian input is reversed, which takes the machine itself to be little-endian.
double readDouble(const unsigned char* p, bool little) {
    unsigned char b[8];
    std::memcpy(b, p, 8);
    if (!little) std::reverse(b, b + 8);
    double v;
    std::memcpy(&v, b, 8);
    return v;
}

std::uint32_t readUint32(const unsigned char* p, bool little) {
    return little ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24
                  : std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                        std::uint32_t(p[0]) << 24;
}

// Half open, so one range's end is the next one's start and no id is read twice.
struct Range {
    long long from, to;  // feature ids, to excluded
};

// One range's rows: points and numbers written in place into the range's
// part of one array per column (as many places as the range has ids), texts
// and the missing points kept for the range and joined after.
struct RangeOut {
    // Points into arrays that the SourceTable owns, so those must not be resized while a range is
    // being read. The same holds for the pointers in numbers.
    Point* points = nullptr;
    std::vector<double*> numbers;  // per field; null for a text field
    std::vector<TextCells> texts;  // per field
    // Kept per range since vector<bool> packs several rows into one word, which threads could not
    // fill side by side.
    std::vector<bool> isNull;
    long long places = 0;  // ids in the range: the most rows it can hold
    long long rows = 0;    // rows read
};

// SQLite's own locking is off, so a connection must stay with one thread at a time.
sqlite3* openReadOnly(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        return db;
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return nullptr;
}

// The first parameter is the range's start, the second its excluded end; readRange binds them in
// that order.
std::string rangeCondition(const GeoPackageLayer& layer) {
    return " FROM " + quoted(layer.table) + " WHERE " + quoted(layer.fidColumn) + " >= ? AND " +
           quoted(layer.fidColumn) + " < ?";
}

// Runs on a worker thread and touches nothing shared but its own places in the arrays. False means
// the whole table read is given up, so whatever was written by then does not matter.
bool readRange(const GeoPackageLayer& layer, Range range, RangeOut& out) {
    sqlite3* db = openReadOnly(layer.path);
    if (!db) return false;
    std::string sql = "SELECT " + quoted(layer.geometryColumn);
    for (const Field& f : layer.fields) sql += ", " + quoted(f.name);
    sql += rangeCondition(layer) + " ORDER BY " + quoted(layer.fidColumn);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(st, 1, range.from);
        sqlite3_bind_int64(st, 2, range.to);
        const std::size_t n = layer.fields.size();
        out.isNull.reserve(static_cast<std::size_t>(out.places));
        for (std::size_t k = 0; k < n; ++k)
            if (!out.numbers[k]) out.texts[k].reserve(static_cast<std::size_t>(out.places));
        long long row = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Stops before a write would run into the next range's places.
            if (row >= out.places) {
                ok = false;
                break;
            }
            Point p{};
            const bool has = sqlite3_column_type(st, 0) == SQLITE_BLOB &&
                             geoPackagePoint(static_cast<const unsigned char*>(sqlite3_column_blob(st, 0)),
                                             static_cast<std::size_t>(sqlite3_column_bytes(st, 0)), p);
            // A row without a usable point still takes a place, so that points, numbers and texts
            // keep the same row index.
            out.points[row] = has ? p : Point{};
            out.isNull.push_back(!has);
            for (std::size_t k = 0; k < n; ++k) {
                // Column 0 is the geometry, so field k is column k + 1.
                const int c = static_cast<int>(k) + 1;
                // The type is asked for before the text, since fetching text may convert the value
                // and leave its type undefined.
                const int type = sqlite3_column_type(st, c);
                if (!out.numbers[k]) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    out.texts[k].push(type == SQLITE_NULL || !text ? "" : text);
                } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    out.numbers[k][row] = type == SQLITE_INTEGER
                                              ? static_cast<double>(sqlite3_column_int64(st, c))
                                              : sqlite3_column_double(st, c);
                } else {
                    // NULL, or a text in a numeric column: OGR reads the layer then.
                    if (type != SQLITE_NULL) ok = false;
                    out.numbers[k][row] = NAN;
                }
            }
            ++row;
        }
        out.rows = row;
        // Any end but SQLITE_DONE, such as a busy or damaged file, means rows may be missing.
        ok = ok && rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool geoPackagePoint(const unsigned char* blob, std::size_t size, Point& out) {
    if (size < 8 || blob[0] != 'G' || blob[1] != 'P') return false;
    const unsigned flags = blob[3];
    if (flags & 0x10) return false;  // empty geometry
    static constexpr int kEnvelope[] = {0, 32, 48, 48, 64};
    const unsigned envelope = (flags >> 1) & 7;
    if (envelope > 4) return false;
    // The fixed header takes 8 bytes and the envelope follows. With envelope code 1 the geometry
    // starts at 8 + 32 = 40.
    const std::size_t at = 8 + static_cast<std::size_t>(kEnvelope[envelope]);
    // 21 bytes are one for the byte order, four for the type and sixteen for x and y, so a blob
    // with envelope code 1 needs at least 61.
    if (size < at + 21) return false;
    const unsigned char* wkb = blob + at;
    const bool little = wkb[0] == 1;
    // The mask drops the extended numbering's flag bits, and the remainder by 1000 below drops the
    // ISO thousands: 1001, 2001 and 3001 all leave 1.
    const std::uint32_t type = readUint32(wkb + 1, little) & 0x0FFFFFFF;
    // Point, with Z, M or ZM in the ISO or the extended numbering.
    if (type % 1000 != 1 && type != 0x80000001u) return false;
    out = {readDouble(wkb + 5, little), readDouble(wkb + 13, little)};
    // On false, out may already hold a coordinate that is not finite, so callers must go by the
    // result.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool readGeoPackageColumn(const GeoPackageLayer& layer, int field, long long records,
                          std::vector<double>& numbers, TextCells& texts) {
    const Field& f = layer.fields.at(static_cast<std::size_t>(field));
    const bool numeric = f.type == FieldType::Integer || f.type == FieldType::Double;
    numbers.clear();
    texts = {};
    sqlite3* db = openReadOnly(layer.path);
    if (!db) return false;
    const std::string sql =
        "SELECT " + quoted(f.name) + " FROM " + quoted(layer.table) + " ORDER BY " + quoted(layer.fidColumn);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    long long rows = 0;
    // A row too many ends the loop with rc still at SQLITE_ROW. With records 3 and four rows in
    // the table, the fourth makes rows 4 and the result false; with two rows, rows differs from
    // records. On false the outputs may be partly filled.
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW && ++rows <= records) {
        const int type = sqlite3_column_type(st, 0);
        if (numeric) {
            ok = type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL;
            numbers.push_back(type == SQLITE_INTEGER ? static_cast<double>(sqlite3_column_int64(st, 0))
                              : type == SQLITE_FLOAT ? sqlite3_column_double(st, 0)
                                                     : NAN);
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            texts.push(type == SQLITE_NULL || !text ? "" : text);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok && rc == SQLITE_DONE && rows == records;
}

GeoPackageLayer geoPackageLayerOf(const std::string& path, OGRLayerH layer) {
    GeoPackageLayer g;
    g.path = path;
    g.table = OGR_L_GetName(layer);
    g.fidColumn = OGR_L_GetFIDColumn(layer);
    g.geometryColumn = OGR_L_GetGeometryColumn(layer);
    // TRUE makes OGR count the features even when that is slow.
    g.records = OGR_L_GetFeatureCount(layer, TRUE);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
        OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
        g.fields.push_back({OGR_Fld_GetNameRef(fd), fieldTypeOf(OGR_Fld_GetType(fd)), OGR_Fld_GetWidth(fd),
                            OGR_Fld_GetPrecision(fd)});
    }
    return g;
}

std::optional<SourceTable> readGeoPackagePoints(const GeoPackageLayer& layer) {
    if (layer.fidColumn.empty() || layer.geometryColumn.empty()) return std::nullopt;
    for (const Field& f : layer.fields)
        if (f.type != FieldType::Integer && f.type != FieldType::Double && f.type != FieldType::String)
            return std::nullopt;
    // The span of the ids, split into one range per thread.
    long long low = 0, high = -1;
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(layer.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return std::nullopt;
        }
        // Each alone, so that SQLite takes it from the end of the id index
        // instead of scanning the table.
        auto one = [&](const char* aggregate, long long& out) {
            const std::string sql = std::string("SELECT ") + aggregate + "(" + quoted(layer.fidColumn) +
                                    ") FROM " + quoted(layer.table);
            sqlite3_stmt* st = nullptr;
            const bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER;
            if (ok) out = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            return ok;
        };
        if (!one("MIN", low) || !one("MAX", high)) {
            low = 0;
            high = -1;
        }
        sqlite3_close(db);
    }
    SourceTable t;
    t.fields = layer.fields;
    t.numbers.assign(layer.fields.size(), {});
    t.texts.assign(layer.fields.size(), {});
    if (high < low) return layer.records == 0 ? std::optional<SourceTable>(std::move(t)) : std::nullopt;
    // hardware_concurrency may return 0, hence the lower bound of one.
    const unsigned parts =
        layer.records < 200000 ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Rounded up past the quotient so that the ranges reach high. Ids 1 to 300002 in 4 parts give
    // 300001 / 4 + 1 = 75001, and the last range runs from 225004 to 300005.
    const long long step = (high - low) / parts + 1;
    std::vector<Range> ranges;
    for (unsigned w = 0; w < parts; ++w) ranges.push_back({low + step * w, low + step * (w + 1)});
    // Every range writes into its own places of one array per column: as
    // many as it has ids; where ids are missing the rows are closed up after.
    const auto size = static_cast<std::size_t>(high - low + 1);
    // Sized by the span of ids, not the record count, and before any pointer into the arrays is
    // taken.
    t.points.resize(size);
    for (std::size_t k = 0; k < t.fields.size(); ++k)
        if (t.fields[k].type != FieldType::String) t.numbers[k].resize(size);
    std::vector<RangeOut> out(parts);
    for (unsigned w = 0; w < parts; ++w) {
        // Ranges may reach past the last id, so both ends are cut at high + 1. In the example
        // above the last range keeps 300003 - 225004 = 74999 places.
        const auto from = static_cast<std::size_t>(std::min(ranges[w].from, high + 1) - low);
        out[w].places = std::min(ranges[w].to, high + 1) - std::min(ranges[w].from, high + 1);
        out[w].points = t.points.data() + from;
        out[w].texts.assign(t.fields.size(), {});
        for (std::size_t k = 0; k < t.fields.size(); ++k)
            out[w].numbers.push_back(t.fields[k].type == FieldType::String ? nullptr
                                                                           : t.numbers[k].data() + from);
    }
    // One char per worker, because neighbouring bits of a vector<bool> could not be written from
    // several threads.
    std::vector<char> ok(parts, 0);
    runWorkers(parts, [&](unsigned w) { ok[w] = readRange(layer, ranges[w], out[w]); });
    t.isNull.reserve(size);
    std::size_t filled = 0;  // rows placed, closed up
    for (unsigned w = 0; w < parts; ++w) {
        if (!ok[w]) return std::nullopt;
        const auto from = static_cast<std::size_t>(out[w].points - t.points.data());
        const auto rows = static_cast<std::size_t>(out[w].rows);
        // filled never exceeds from, since no range holds more rows than places, so copying
        // forward is sound even where source and target overlap. If the first range has 3 places
        // but 2 rows, the second range's rows move from place 3 to 2.
        if (from != filled) {
            std::copy_n(t.points.begin() + static_cast<std::ptrdiff_t>(from), rows,
                        t.points.begin() + static_cast<std::ptrdiff_t>(filled));
            for (auto& column : t.numbers)
                if (!column.empty())
                    std::copy_n(column.begin() + static_cast<std::ptrdiff_t>(from), rows,
                                column.begin() + static_cast<std::ptrdiff_t>(filled));
        }
        filled += rows;
        t.isNull.insert(t.isNull.end(), out[w].isNull.begin(), out[w].isNull.end());
        for (std::size_t k = 0; k < t.fields.size(); ++k)
            if (t.fields[k].type == FieldType::String) t.texts[k].append(out[w].texts[k]);
        // Frees the range's texts once they are joined, so that they are not all held twice.
        out[w] = {};
    }
    t.points.resize(filled);
    for (auto& column : t.numbers)
        if (!column.empty()) column.resize(filled);
    // Rows without a point count too; a total other than OGR's declines the table.
    if (static_cast<long long>(t.points.size()) != layer.records) return std::nullopt;
    return t;
}

}  // namespace tarvel::map::detail
