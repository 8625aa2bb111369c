#include "map/gpkg_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include <sqlite3.h>

#include "common/run_workers.h"

namespace tarvel::map::detail {

namespace {

std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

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

// The point of a GeoPackage geometry blob (header "GP", then WKB); false for
// an empty or non-point geometry.
bool pointOf(const unsigned char* blob, int size, Point& out) {
    if (size < 8 || blob[0] != 'G' || blob[1] != 'P') return false;
    const unsigned flags = blob[3];
    if (flags & 0x10) return false;  // empty geometry
    static constexpr int kEnvelope[] = {0, 32, 48, 48, 64};
    const unsigned envelope = (flags >> 1) & 7;
    if (envelope > 4) return false;
    const int at = 8 + kEnvelope[envelope];
    if (size < at + 21) return false;
    const unsigned char* wkb = blob + at;
    const bool little = wkb[0] == 1;
    const std::uint32_t type = readUint32(wkb + 1, little) & 0x0FFFFFFF;
    // Point, with Z, M or ZM in the ISO or the extended numbering.
    if (type % 1000 != 1 && type != 0x80000001u) return false;
    out = {readDouble(wkb + 5, little), readDouble(wkb + 13, little)};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

struct Range {
    long long from, to;  // feature ids, to excluded
};

bool readRange(const GeoPackageLayer& layer, Range range, SourceTable& t) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(layer.path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    std::string sql = "SELECT " + quoted(layer.geometryColumn);
    for (const Field& f : layer.fields) sql += ", " + quoted(f.name);
    sql += " FROM " + quoted(layer.table) + " WHERE " + quoted(layer.fidColumn) + " >= ? AND " +
           quoted(layer.fidColumn) + " < ? ORDER BY " + quoted(layer.fidColumn);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(st, 1, range.from);
        sqlite3_bind_int64(st, 2, range.to);
        const std::size_t n = layer.fields.size();
        t.fields = layer.fields;
        t.numbers.assign(n, {});
        t.texts.assign(n, {});
        const auto expected = static_cast<std::size_t>(std::max(0LL, range.to - range.from));
        t.points.reserve(expected);
        t.isNull.reserve(expected);
        for (std::size_t k = 0; k < n; ++k)
            (layer.fields[k].type == FieldType::String ? t.texts[k].reserve(expected)
                                                       : t.numbers[k].reserve(expected));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Point p{};
            const bool has = sqlite3_column_type(st, 0) == SQLITE_BLOB &&
                             pointOf(static_cast<const unsigned char*>(sqlite3_column_blob(st, 0)),
                                     sqlite3_column_bytes(st, 0), p);
            t.points.push_back(has ? p : Point{});
            t.isNull.push_back(!has);
            for (std::size_t k = 0; k < n; ++k) {
                const int c = static_cast<int>(k) + 1;
                const int type = sqlite3_column_type(st, c);
                if (layer.fields[k].type == FieldType::String) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    t.texts[k].push(type == SQLITE_NULL || !text ? "" : text);
                } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    t.numbers[k].push_back(type == SQLITE_INTEGER
                                               ? static_cast<double>(sqlite3_column_int64(st, c))
                                               : sqlite3_column_double(st, c));
                } else {
                    // NULL, or a text in a numeric column: OGR reads the layer then.
                    if (type != SQLITE_NULL) ok = false;
                    t.numbers[k].push_back(NAN);
                }
            }
        }
        ok = ok && rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

}  // namespace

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
    const unsigned parts =
        layer.records < 200000 ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const long long step = (high - low) / parts + 1;
    std::vector<SourceTable> read(parts);
    std::vector<char> ok(parts, 0);
    runWorkers(parts, [&](unsigned w) {
        const long long from = low + step * w;
        ok[w] = readRange(layer, {from, from + step}, read[w]);
    });
    std::size_t total = 0;
    for (unsigned w = 0; w < parts; ++w) {
        if (!ok[w]) return std::nullopt;
        total += read[w].points.size();
    }
    t.points.reserve(total);
    t.isNull.reserve(total);
    for (std::size_t k = 0; k < t.fields.size(); ++k)
        (t.fields[k].type == FieldType::String ? t.texts[k].reserve(total) : t.numbers[k].reserve(total));
    for (unsigned w = 0; w < parts; ++w) {
        for (std::size_t k = 0; k < t.fields.size(); ++k) {
            t.numbers[k].insert(t.numbers[k].end(), read[w].numbers[k].begin(), read[w].numbers[k].end());
            t.texts[k].append(read[w].texts[k]);
        }
        t.points.insert(t.points.end(), read[w].points.begin(), read[w].points.end());
        t.isNull.insert(t.isNull.end(), read[w].isNull.begin(), read[w].isNull.end());
        read[w] = {};
    }
    if (static_cast<long long>(t.points.size()) != layer.records) return std::nullopt;
    return t;
}

}  // namespace tarvel::map::detail
