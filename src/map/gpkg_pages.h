#pragma once
// A GeoPackage point table read from the pages of its file (sqlite_pages.h)
// on several threads, each over its own run of the table's leaf pages: the
// points at open, each column when it is first asked for (as the shapefile
// reader reads its table). The table's layout (its root page, the order of
// its columns) comes from SQLite; the rows are read from the pages. Open
// declines (the caller reads through SQL then) a table it cannot read so:
// a database whose log holds changes, a row that runs on in overflow
// pages, a damaged page, a record count other than OGR's. A column whose
// cells are not all of its field's kind (a text in a numeric column, a
// blob in a text column) or that records lack (a field added after them)
// is read through SQL, as is every column once the file has changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "map/gpkg_points.h"
#include "map/sqlite_pages.h"

namespace tarvel::map::detail {

// A numeric field's cells as the layer read through OGR gives them (NaN
// where unset); nullopt when OGR cannot read them.
using ColumnThroughOgr = std::function<std::optional<std::vector<double>>(int field)>;

// The layer's fields and points read from the pages at open, its cells
// (laterNumbers, laterTexts) from the pages on first use. A column the
// pages do not give is read through SQL, and a numeric one SQL does not
// read either (a text among its numbers) through `throughOgr`, as the whole
// layer is read when SQL does not read it; empty cells when the table no
// longer has as many rows. Nullopt when GeoPackagePages::open declines.
std::optional<SourceTable> readGeoPackageFromPages(const GeoPackageLayer& layer,
                                                   const ColumnThroughOgr& throughOgr);

struct ReadTransaction;
struct Connection;

class GeoPackagePages {
public:
    GeoPackagePages();
    ~GeoPackagePages();
    GeoPackagePages(const GeoPackagePages&) = delete;
    GeoPackagePages& operator=(const GeoPackagePages&) = delete;

    // The layer's points and the table's place in the file; nullopt when
    // the table is not read so. `points` gets the fields, points and
    // isNull; its cells are left empty.
    static std::shared_ptr<const GeoPackagePages> open(const GeoPackageLayer& layer, SourceTable& points);

    // Numeric fields' cells, NaN where one is empty, all in one pass;
    // nullopt when the file is no longer as it was at open.
    std::optional<std::vector<std::vector<double>>> numbers(const std::vector<int>& fields) const;
    // A text field's cells (an empty cell as ""); nullopt as for numbers().
    std::optional<TextCells> texts(int field) const;

    long long records() const { return firstRow_.back(); }

private:
    struct Part {
        std::size_t from, to;  // leaves
    };
    // Reads the leaves on parts_.size() threads, each with a connection of
    // its own: row(part, record, cells) for every row, with its cells up to
    // the `columns`th; false when a page or a row is not as at open or
    // row() returns false.
    template <class Row>
    bool readRows(std::size_t columns, Row&& row) const;
    // A part's first and last rowid, on a cache line of its own.
    struct alignas(64) Keys {
        std::int64_t first = 0, last = 0;
        bool any = false;
    };
    // Part w of readRows on the connection db; keys gets its rowids.
    template <class Row>
    bool readPart(sqlite3* db, unsigned w, std::size_t columns, Row& row, Keys& keys) const;
    // In key order the rowids rise throughout: from part to part too.
    static bool keysRise(const std::vector<Keys>& keys);
    // The file is still as it was at open: the same header, no log beside.
    bool unchanged(sqlite3* db) const;
    // Takes the file's shared lock with the transaction's first read; true
    // when the file is then still as it was at open.
    bool lockUnchanged(const ReadTransaction& transaction) const;

    GeoPackageLayer layer_;
    SqliteHeader header_;
    std::vector<std::uint32_t> leaves_;
    std::vector<long long> firstRow_;  // per leaf, and the records after the last
    std::vector<Part> parts_;
    std::vector<std::size_t> columnOf_;  // the record cell of each field
    // One connection per part, kept between reads with SQLite's maps of
    // the file (read only, no lock held: each read takes the lock anew),
    // while all tables together keep only a few.
    void keep(std::vector<std::unique_ptr<Connection>> connections) const;
    std::vector<std::unique_ptr<Connection>> takeKept() const;
    mutable std::mutex keptMutex_;
    mutable std::vector<std::unique_ptr<Connection>> kept_;
};

}  // namespace tarvel::map::detail
