#pragma once
// A table of an SQLite database read from the pages of its file instead of
// through SQL, so that a large table reads fast on several threads: the
// file's header, the table's B-tree walked from its root page down to its
// leaf pages in key order, and each leaf's rows as records of cells.
//
// Pages are read through the file handle of an open connection (SQLite's
// own descriptor of the file), so that no second descriptor is opened and
// closed beside SQLite's locks. Whatever this does not read (a page of
// another kind, a row longer than its page holds, a cell out of its page's
// bounds) makes the read fail, never reads outside what was read from the
// file: the caller then reads the table through SQL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace tarvel::map::detail {

// What the first 100 bytes of the file say.
struct SqliteHeader {
    unsigned pageSize = 0;    // 512 .. 65536
    unsigned usable = 0;      // a page less the bytes reserved at its end
    std::uint32_t pages = 0;  // pages in the database
    std::uint32_t changeCounter = 0;
    bool wal = false;  // the database is in write-ahead log mode
};

// The header of the database open on `db`; nullopt when it is not one read
// here (texts not UTF-8, a page size out of range, a file shorter than its
// header says).
std::optional<SqliteHeader> readSqliteHeader(sqlite3* db);

// The leaf pages of the table B-tree whose root is page `root`, in key
// order; nullopt when the pages met are not such a tree (another kind of
// page, a page out of the file, a page met twice, deeper than SQLite goes).
std::optional<std::vector<std::uint32_t>> tableLeaves(sqlite3* db, const SqliteHeader& header,
                                                      std::uint32_t root);

// Calls page(k, bytes) for each leaves[k], k in [from, to), in order, with
// the page's bytes; runs of consecutive pages are read at once. False when
// a read fails or page() returns false.
bool forEachPage(sqlite3* db, const SqliteHeader& header, const std::vector<std::uint32_t>& leaves,
                 std::size_t from, std::size_t to,
                 const std::function<bool(std::size_t, const unsigned char*)>& page);

// The rows of each leaf page leaves[k], k in [from, to), into rows[k], from
// the pages' headers alone; false when one is no table leaf page.
bool leafRowCounts(sqlite3* db, const SqliteHeader& header, const std::vector<std::uint32_t>& leaves,
                   std::size_t from, std::size_t to, std::vector<long long>& rows);

// One cell of a record: its serial type and its bytes.
struct RecordCell {
    std::uint64_t type = 0;
    const unsigned char* data = nullptr;

    bool isNull() const { return type == 0; }
    bool isInteger() const { return (type >= 1 && type <= 6) || type == 8 || type == 9; }
    bool isReal() const { return type == 7; }
    bool isText() const { return type >= 13 && type % 2 == 1; }
    bool isBlob() const { return type >= 12 && type % 2 == 0; }
    // Bytes of a text or a blob.
    std::size_t size() const { return isText() || isBlob() ? static_cast<std::size_t>((type - 12) / 2) : 0; }
    // The value of an integer cell.
    std::int64_t integer() const {
        if (type == 8) return 0;
        if (type == 9) return 1;
        static constexpr int kBytes[] = {0, 1, 2, 3, 4, 6, 8};
        const int n = kBytes[type];
        std::uint64_t v = data[0] & 0x80 ? ~std::uint64_t(0) : 0;  // the sign carried up
        for (int i = 0; i < n; ++i) v = v << 8 | data[i];
        return static_cast<std::int64_t>(v);
    }
    // The value of a real cell.
    double real() const {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | data[i];
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

// A varint at p, reading no byte at or after end; false when it runs there.
inline bool readVarint(const unsigned char*& p, const unsigned char* end, std::uint64_t& out) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p >= end) return false;
        const unsigned char b = *p++;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            out = v;
            return true;
        }
    }
    if (p >= end) return false;
    out = v << 8 | *p++;
    return true;
}

// A table B-tree leaf page's rows.
class LeafPage {
public:
    // False when `bytes` (a page of the file described by `header`) is not
    // a table leaf page or its cell index runs off the page.
    bool open(const unsigned char* bytes, const SqliteHeader& header);
    unsigned rows() const { return rows_; }
    // Row i's rowid and its first `columns` cells into cells[0 .. columns);
    // false when its record is damaged, does not lie whole on the page (its
    // payload goes on in overflow pages) or holds fewer cells.
    bool row(unsigned i, std::size_t columns, RecordCell* cells, std::int64_t& rowid) const {
        const unsigned cell = unsigned(index_[2 * i]) << 8 | index_[2 * i + 1];
        if (cell < 8 + 2 * rows_ || cell >= usable_) return false;
        const unsigned char* end = page_ + usable_;
        const unsigned char* p = page_ + cell;
        std::uint64_t payload = 0, key = 0;
        if (!readVarint(p, end, payload) || !readVarint(p, end, key)) return false;
        rowid = static_cast<std::int64_t>(key);
        // A payload longer than this goes on in overflow pages.
        if (payload > usable_ - 35 || payload > static_cast<std::uint64_t>(end - p)) return false;
        const unsigned char* record = p;
        const unsigned char* recordEnd = p + payload;
        std::uint64_t headerSize = 0;
        if (!readVarint(p, recordEnd, headerSize) || headerSize > payload) return false;
        const unsigned char* types = p;
        const unsigned char* typesEnd = record + headerSize;
        if (types > typesEnd) return false;
        const unsigned char* data = typesEnd;
        static constexpr unsigned char kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        for (std::size_t c = 0; c < columns; ++c) {
            std::uint64_t type = 0;
            if (types < typesEnd && *types < 0x80) type = *types++;  // most serial types: one byte
            else if (!readVarint(types, typesEnd, type)) return false;
            if (type == 10 || type == 11) return false;  // reserved
            const std::uint64_t size = type < 12 ? kSizes[type] : (type - 12) / 2;
            if (size > static_cast<std::uint64_t>(recordEnd - data)) return false;
            cells[c] = {type, data};
            data += size;
        }
        return true;
    }

private:
    const unsigned char* page_ = nullptr;
    unsigned usable_ = 0;
    unsigned rows_ = 0;
    const unsigned char* index_ = nullptr;  // the rows' cell offsets
};

}  // namespace tarvel::map::detail
