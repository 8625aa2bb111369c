/*
 * Reads a GeoPackage point layer from the pages of its SQLite file, in parts on several threads
 * with a connection each. open checks the table's form, finds its leaf pages, counts their rows
 * and reads the points; numbers and texts fetch columns later from the same leaves. SQL serves the
 * schema and the lock, while the cells are decoded from page bytes, so the file's state is
 * compared with the one open saw before results are handed out. What does not fit is refused, and
 * readGeoPackageFromPages arranges other ways to get a column.
 */
#include "map/gpkg_pages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "common/run_workers.h"
#include "map/lower_text.h"

namespace tarvel::map::detail {

namespace {

// Leaves worth a thread of their own, and at most this many threads.
constexpr std::size_t kLeavesPerPart = 256;
constexpr unsigned kMaxParts = 8;

}  // namespace

// A read-only connection of the file.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::string& path) {
        // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread at a time
        // may use it.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // A failed open can still hand back a handle, which has to be closed too.
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    explicit operator bool() const { return db != nullptr; }
};

namespace {

// Owns a prepared statement; st is null when preparing failed and must be tested before a step. It
// has to end before its connection does, since sqlite3_close refuses while statements are open.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    std::string text(int c) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return t ? t : "";
    }
};

}  // namespace

// A read transaction on db, holding SQLite's shared lock of the file from
// its first read to its end, so that no writer changes the file meanwhile.
struct ReadTransaction {
    sqlite3* db;
    bool began;
    explicit ReadTransaction(sqlite3* db)
        : db(db), began(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {}
    // Ends the lock. Callers declare the transaction after its connection, so it is destroyed
    // first and the COMMIT still has an open database.
    ~ReadTransaction() {
        if (began) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
};

namespace {

// The table's root page and, per column of its records, the name; false
// when it is no plain table with a rowid whose alias is `fid`.
bool tableLayout(sqlite3* db, const GeoPackageLayer& layer, std::uint32_t& root,
                 std::vector<std::string>& columns) {
    {
        Statement st(db, "SELECT rootpage, sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
        if (!st.st) return false;
        sqlite3_bind_text(st.st, 1, layer.table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st.st) != SQLITE_ROW || sqlite3_column_type(st.st, 0) != SQLITE_INTEGER)
            return false;
        const sqlite3_int64 page = sqlite3_column_int64(st.st, 0);
        // Page 1 is the root of the schema table itself, so a user table starts at 2 or later. The
        // upper bound keeps the cast to 32 bits exact.
        if (page < 2 || page > 0xFFFFFFFF) return false;
        root = static_cast<std::uint32_t>(page);
        // A table without rowids keeps its rows in an index B-tree.
        if (lower(st.text(1)).find("without rowid") != std::string::npos) return false;
        if (sqlite3_step(st.st) != SQLITE_DONE) return false;
    }
    std::string quoted = "\"";
    for (char c : layer.table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    Statement st(db, "PRAGMA table_info(" + quoted + "\")");
    if (!st.st) return false;
    int keys = 0;
    bool fidIsKey = false;
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        columns.push_back(st.text(1));
        // Column 5 is the column's place in the primary key, 0 for none. A key of two columns thus
        // brings keys to 2 and is refused below.
        if (sqlite3_column_int(st.st, 5) != 0) {
            ++keys;
            // Only a column declared INTEGER PRIMARY KEY stands for the rowid.
            fidIsKey = columns.back() == layer.fidColumn && lower(st.text(2)) == "integer";
        }
    }
    // SQLITE_DONE shows that the list of columns ended and was not cut off by an error.
    return rc == SQLITE_DONE && keys == 1 && fidIsKey;
}

// In WAL mode committed changes can sit in the log and not yet in the main file, whose pages would
// then be out of date. A log that is absent, or whose size cannot be read, counts as holding none.
bool logHoldsChanges(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path + "-wal", ec);
    return !ec && size > 0;
}

}  // namespace

// The change counter alone is not enough: in WAL mode a write need not raise it, so the log is
// looked at as well.
bool GeoPackagePages::unchanged(sqlite3* db) const {
    const std::optional<SqliteHeader> now = readSqliteHeader(db);
    return now && now->changeCounter == header_.changeCounter && now->pages == header_.pages &&
           now->pageSize == header_.pageSize && now->wal == header_.wal &&
           !(now->wal && logHoldsChanges(layer_.path));
}

// The lock is taken before the header is compared; in the other order a writer could change the
// file between the two. The statement finds a row because the schema lists at least the layer's
// own table.
bool GeoPackagePages::lockUnchanged(const ReadTransaction& transaction) const {
    if (!transaction.began) return false;
    // The transaction's first read takes the lock.
    Statement st(transaction.db, "SELECT 1 FROM sqlite_master LIMIT 1");
    return st.st && sqlite3_step(st.st) == SQLITE_ROW && unchanged(transaction.db);
}

// Reads the leaves of part w and passes each row on with its record index, taken from firstRow_,
// so no part has to wait for another. A leaf whose row count differs from the one counted at open
// ends the read.
template <class Row>
bool GeoPackagePages::readPart(sqlite3* db, unsigned w, std::size_t columns, Row& row, Keys& k) const {
    std::vector<RecordCell> cells(columns);
    LeafPage leaf;
    return forEachPage(
        db, header_, leaves_, parts_[w].from, parts_[w].to,
        [&](std::size_t page, const unsigned char* bytes) {
            if (!leaf.open(bytes, header_) || leaf.rows() != firstRow_[page + 1] - firstRow_[page])
                return false;
            auto at = static_cast<std::size_t>(firstRow_[page]);
            for (unsigned i = 0; i < leaf.rows(); ++i, ++at) {
                std::int64_t rowid = 0;
                // Row ids must rise strictly through the part, from one leaf to the next as well;
                // a repeated or falling id means that the leaves are not the table in order.
                if (!leaf.row(i, columns, cells.data(), rowid) || (k.any && rowid <= k.last) ||
                    !row(w, at, cells.data()))
                    return false;
                if (!k.any) k.first = rowid;
                k.last = rowid;
                k.any = true;
            }
            return true;
        });
}

// Compares the parts with each other, as readPart has compared the rows within them: parts with
// ids 1 to 900 and 901 to 1700 pass, but a second part starting at 900 does not. Parts without
// rows are skipped.
bool GeoPackagePages::keysRise(const std::vector<Keys>& keys) {
    const Keys* before = nullptr;
    for (const Keys& k : keys) {
        if (!k.any) continue;
        if (before && k.first <= before->last) return false;
        before = &k;
    }
    return true;
}

// row is called from several threads at once, so it may touch only what belongs to its part w or
// its record. A failed part does not stop the others; the outcome is judged when all have ended.
template <class Row>
bool GeoPackagePages::readRows(std::size_t columns, Row&& row) const {
    std::vector<Keys> keys(parts_.size());
    std::atomic<bool> failed{false};
    // The parts' connections kept from the read before (SQLite's maps of
    // the file made), unless another read holds them.
    std::vector<std::unique_ptr<Connection>> connections = takeKept();
    // Fills up with null pointers when no connections were kept; each worker then opens its own.
    connections.resize(parts_.size());
    runWorkers(static_cast<unsigned>(parts_.size()), [&](unsigned w) {
        if (!connections[w]) connections[w] = std::make_unique<Connection>(layer_.path);
        if (!*connections[w] || !readPart(connections[w]->db, w, columns, row, keys[w])) failed.store(true);
    });
    keep(std::move(connections));
    return !failed.load() && keysRise(keys);
}

namespace {

// Connections kept by all tables together: a few open files' worth, so
// that many files open at once do not hold many descriptors.
constexpr int kMostKept = 64;
std::atomic<int> keptConnections{0};

}  // namespace

// Keeps a full set or none: takers expect one working connection for each part. A set that is not
// kept is closed when the parameter goes out of scope.
void GeoPackagePages::keep(std::vector<std::unique_ptr<Connection>> connections) const {
    for (const auto& c : connections)
        if (!c || !*c) return;
    const int n = static_cast<int>(connections.size());
    std::lock_guard lock(keptMutex_);
    // Another read of this table has already put its set back.
    if (!kept_.empty()) return;
    // The count is raised first and tested after, so that two tables cannot both take the last
    // room, as each holds only its own mutex. With 60 kept, 8 more make 68, over 64, and the count
    // goes back to 60.
    if (keptConnections.fetch_add(n) + n > kMostKept) {
        keptConnections.fetch_sub(n);
        return;
    }
    kept_ = std::move(connections);
}

// The swap leaves kept_ empty, so a read running at the same time gets none and opens its own. The
// count covers only connections at rest, so it falls here.
std::vector<std::unique_ptr<Connection>> GeoPackagePages::takeKept() const {
    std::vector<std::unique_ptr<Connection>> connections;
    std::lock_guard lock(keptMutex_);
    connections.swap(kept_);
    keptConnections.fetch_sub(static_cast<int>(connections.size()));
    return connections;
}

GeoPackagePages::GeoPackagePages() = default;
// Takes the set out so that the shared count falls with it; the returned connections close at
// once.
GeoPackagePages::~GeoPackagePages() { takeKept(); }

// Returns null as soon as something does not fit, and points may be partly filled by then, so the
// caller must drop it in that case.
std::shared_ptr<const GeoPackagePages> GeoPackagePages::open(const GeoPackageLayer& layer,
                                                             SourceTable& points) {
    if (layer.fidColumn.empty() || layer.geometryColumn.empty()) return nullptr;
    for (const Field& f : layer.fields)
        if (f.type != FieldType::Integer && f.type != FieldType::Double && f.type != FieldType::String)
            return nullptr;
    Connection db(layer.path);
    if (!db) return nullptr;
    // tableLayout's first read takes the lock, which stays until open returns, so the schema,
    // header, leaves and rows are read under one transaction.
    ReadTransaction transaction(db.db);
    std::uint32_t root = 0;
    std::vector<std::string> names;
    if (!transaction.began || !tableLayout(db.db, layer, root, names)) return nullptr;
    auto pages = std::make_shared<GeoPackagePages>();
    GeoPackagePages& g = *pages;
    g.layer_ = layer;
    const std::optional<SqliteHeader> header = readSqliteHeader(db.db);
    if (!header || (header->wal && logHoldsChanges(layer.path))) return nullptr;
    g.header_ = *header;
    auto cellOf = [&](const std::string& name) {
        // A name that is not found gives names.size(), which is tested below for the fields and
        // the geometry; tableLayout has already found the fid column.
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const std::size_t fid = cellOf(layer.fidColumn), geometry = cellOf(layer.geometryColumn);
    for (const Field& f : layer.fields) g.columnOf_.push_back(cellOf(f.name));
    for (std::size_t c : g.columnOf_)
        if (c >= names.size()) return nullptr;
    if (geometry >= names.size()) return nullptr;
    std::optional<std::vector<std::uint32_t>> leaves = tableLeaves(db.db, g.header_, root);
    if (!leaves) return nullptr;
    g.leaves_ = std::move(*leaves);
    // 1000 leaves give 1000 / 256 = 3 parts where there are 3 or more cores, covering leaves 0 to
    // 332, 333 to 665 and 666 to 999. A small table gets one part, and an unknown core count (0)
    // counts as one.
    const auto parts = static_cast<unsigned>(
        std::clamp<std::size_t>(g.leaves_.size() / kLeavesPerPart, 1,
                                std::clamp(std::thread::hardware_concurrency(), 1u, kMaxParts)));
    for (unsigned p = 0; p < parts; ++p)
        g.parts_.push_back({g.leaves_.size() * p / parts, g.leaves_.size() * (p + 1) / parts});

    // The points written in place, each part listing its records without a
    // point. The rows of each leaf are counted first (from each page's
    // header alone), so that every part knows where its rows go; each part
    // then reads them on the connection it counted them with (SQLite's map
    // of the file made once for both). Only the cells up to the point are
    // read: each column's cells are checked to be of its field's kind when
    // it is read.
    std::vector<std::unique_ptr<Connection>> connections(parts);
    std::vector<long long> rows(g.leaves_.size(), 0);
    std::atomic<bool> counted{true};
    runWorkers(parts, [&](unsigned w) {
        connections[w] = std::make_unique<Connection>(layer.path);
        if (!*connections[w] ||
            !leafRowCounts(connections[w]->db, g.header_, g.leaves_, g.parts_[w].from, g.parts_[w].to, rows))
            counted.store(false);
    });
    if (!counted.load()) return nullptr;
    // Running sums, one entry more than there are leaves: leaves of 40, 38 and 41 rows give 0, 40,
    // 78, 119. Row 5 of the third leaf, counted from 0, is thus record 83.
    g.firstRow_.assign(1, 0);
    for (long long r : rows) g.firstRow_.push_back(g.firstRow_.back() + r);
    // The count from the pages has to agree with the layer's own, otherwise records would not line
    // up with what other readers give.
    if (g.records() != layer.records) return nullptr;
    // Brought to full size before the workers start, so that the pointer taken next stays valid
    // while they write.
    points.points.resize(static_cast<std::size_t>(g.records()));
    Point* into = points.points.data();
    // Aligned to 64 bytes so that the lists of two parts do not share a cache line, which would
    // slow threads that append at the same time.
    struct alignas(64) Nulls {
        std::vector<std::size_t> records;
    };
    std::vector<Nulls> nulls(parts);
    std::vector<Keys> keys(parts);
    std::atomic<bool> failed{false};
    auto point = [&](unsigned w, std::size_t at, const RecordCell* cells) {
        if (!cells[fid].isNull()) return false;  // the rowid stands for it
        Point p{};
        const RecordCell& blob = cells[geometry];
        if (blob.isBlob() && geoPackagePoint(blob.data, blob.size(), p)) {
            into[at] = p;
        } else {
            // A missing or unreadable point does not fail the read: the record keeps its place
            // with a point at 0, 0 and is marked null below.
            into[at] = Point{};
            nulls[w].records.push_back(at);
        }
        return true;
    };
    const std::size_t columns = std::max(fid, geometry) + 1;
    runWorkers(parts, [&](unsigned w) {
        if (!g.readPart(connections[w]->db, w, columns, point, keys[w])) failed.store(true);
    });
    g.keep(std::move(connections));
    const bool readable = !failed.load() && keysRise(keys);
    if (!readable || !g.unchanged(db.db)) return nullptr;
    points.fields = layer.fields;
    // One empty slot for each field; the columns themselves are read later, through laterNumbers
    // and laterTexts.
    points.numbers.assign(layer.fields.size(), {});
    points.texts.assign(layer.fields.size(), {});
    points.isNull.assign(points.points.size(), false);
    for (const Nulls& part : nulls)
        for (std::size_t at : part.records) points.isNull[at] = true;
    return pages;
}

// Gives the columns in the order asked for; a field index outside the layer makes at() throw.
std::optional<std::vector<std::vector<double>>> GeoPackagePages::numbers(
    const std::vector<int>& fields) const {
    std::vector<std::size_t> cells;
    for (int f : fields) cells.push_back(columnOf_.at(static_cast<std::size_t>(f)));
    // Returned early because max_element of an empty list gives no element to read.
    if (cells.empty()) return std::vector<std::vector<double>>{};
    // A record is decoded from its first cell up to the last one needed: fields in cells 3 and 7
    // need 8 cells.
    const std::size_t columns = *std::max_element(cells.begin(), cells.end()) + 1;
    std::vector<std::vector<double>> out(fields.size());
    // Filled by the threads, each its own records.
    std::vector<double*> into;
    for (auto& column : out) {
        column.resize(static_cast<std::size_t>(records()));
        into.push_back(column.data());
    }
    Connection db(layer_.path);
    if (!db) return std::nullopt;
    ReadTransaction transaction(db.db);
    if (!lockUnchanged(transaction)) return std::nullopt;
    const bool read = readRows(columns, [&](unsigned, std::size_t at, const RecordCell* row) {
        for (std::size_t f = 0; f < cells.size(); ++f) {
            const RecordCell& c = row[cells[f]];
            if (c.isReal()) into[f][at] = c.real();
            else if (c.isInteger()) into[f][at] = static_cast<double>(c.integer());
            else if (c.isNull()) into[f][at] = NAN;
            else return false;
        }
        return true;
    });
    // Compared once more after the last row, since in WAL mode a reader does not hold off a
    // writer.
    if (!read || !unchanged(db.db)) return std::nullopt;
    return out;
}

std::optional<TextCells> GeoPackagePages::texts(int field) const {
    const std::size_t cell = columnOf_.at(static_cast<std::size_t>(field));
    // Each part's cells, joined in order after.
    struct alignas(64) PartTexts {
        TextCells cells;
    };
    std::vector<PartTexts> parts(parts_.size());
    Connection db(layer_.path);
    if (!db) return std::nullopt;
    ReadTransaction transaction(db.db);
    if (!lockUnchanged(transaction)) return std::nullopt;
    const bool read = readRows(cell + 1, [&](unsigned w, std::size_t, const RecordCell* cells) {
        const RecordCell& c = cells[cell];
        if (!c.isNull() && !c.isText()) return false;
        const auto* chars = reinterpret_cast<const char*>(c.data);
        // A null cell becomes an empty text, so that each record still has its entry; with size 0
        // the cell's bytes are not looked at.
        const std::size_t size = c.isNull() ? 0 : c.size();
        // Up to a NUL, as SQLite's text of the cell reads in C.
        const void* nul = size ? std::memchr(chars, 0, size) : nullptr;
        parts[w].cells.push(std::string_view(
            chars, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - chars) : size));
        return true;
    });
    if (!read || !unchanged(db.db)) return std::nullopt;
    TextCells out;
    out.reserve(static_cast<std::size_t>(records()));
    // The parts follow the table's order, so appending them one after another puts text i at
    // record i.
    for (const PartTexts& part : parts) out.append(part.cells);
    return out;
}

std::optional<SourceTable> readGeoPackageFromPages(const GeoPackageLayer& layer,
                                                   const ColumnThroughOgr& throughOgr) {
    SourceTable t;
    std::shared_ptr<const GeoPackagePages> pages = GeoPackagePages::open(layer, t);
    if (!pages) return std::nullopt;
    // The closures share ownership of pages, which therefore lives as long as the table can still
    // ask for columns.
    t.laterNumbers = [pages, layer, throughOgr](const std::vector<int>& fields) {
        if (auto numbers = pages->numbers(fields)) return std::move(*numbers);
        std::vector<std::vector<double>> out;
        for (int f : fields) {
            std::vector<double> numbers;
            TextCells texts;
            // The second way reads the one column by itself; only when that fails too is
            // throughOgr asked, if one was given.
            if (!readGeoPackageColumn(layer, f, pages->records(), numbers, texts)) {
                std::optional<std::vector<double>> read = throughOgr ? throughOgr(f) : std::nullopt;
                // A column of another length would put numbers at the wrong records, so it is
                // dropped and the whole column becomes NaN.
                if (read && static_cast<long long>(read->size()) == pages->records())
                    numbers = std::move(*read);
                else numbers.assign(static_cast<std::size_t>(pages->records()), NAN);
            }
            out.push_back(std::move(numbers));
        }
        return out;
    };
    t.laterTexts = [pages, layer](int field) {
        if (std::optional<TextCells> texts = pages->texts(field)) return std::move(*texts);
        std::vector<double> numbers;
        TextCells texts;
        if (readGeoPackageColumn(layer, field, pages->records(), numbers, texts)) return texts;
        texts = {};
        // Ends of 0 with no characters make one empty text for each record, so the column keeps
        // its length even when no reader succeeded.
        texts.ends.assign(static_cast<std::size_t>(pages->records()), 0);
        return texts;
    };
    return t;
}

}  // namespace tarvel::map::detail
