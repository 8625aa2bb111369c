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
    std::size_t size() const;      // bytes of a text or a blob
    std::int64_t integer() const;  // of an integer cell
    double real() const;           // of a real cell
};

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
    bool row(unsigned i, std::size_t columns, RecordCell* cells, std::int64_t& rowid) const;

private:
    const unsigned char* page_ = nullptr;
    unsigned usable_ = 0;
    unsigned rows_ = 0;
    const unsigned char* index_ = nullptr;  // the rows' cell offsets
};

}  // namespace tarvel::map::detail
