#include "map/sqlite_pages.h"

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace tarvel::map::detail {

namespace {

constexpr unsigned char kInteriorTable = 0x05, kLeafTable = 0x0D;
constexpr int kMaxDepth = 20;  // as deep as SQLite's own cursors go

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// A varint at p, reading no byte at or after end; false when it runs there.
bool varint(const unsigned char*& p, const unsigned char* end, std::uint64_t& out) {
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

// Bytes a cell of this serial type holds; false for the reserved types.
bool contentSize(std::uint64_t type, std::uint64_t& size) {
    static constexpr unsigned char kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) {
        size = kSizes[type];
        return true;
    }
    if (type < 12) return false;
    size = (type - 12) / 2;
    return true;
}

sqlite3_file* fileOf(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

bool readBytes(sqlite3_file* file, std::uint64_t offset, std::size_t size, unsigned char* out) {
    return size <= 0x7FFFFFFF && file->pMethods->xRead(file, out, static_cast<int>(size),
                                                       static_cast<sqlite3_int64>(offset)) == SQLITE_OK;
}

}  // namespace

std::optional<SqliteHeader> readSqliteHeader(sqlite3* db) {
    sqlite3_file* file = fileOf(db);
    unsigned char h[100];
    sqlite3_int64 fileSize = 0;
    if (!file || file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK || fileSize < 100 ||
        !readBytes(file, 0, sizeof h, h) || std::memcmp(h, "SQLite format 3", 16) != 0)
        return std::nullopt;
    SqliteHeader out;
    const std::uint32_t size = bigEndian(h + 16, 2);
    out.pageSize = size == 1 ? 65536 : size;
    if (out.pageSize < 512 || (out.pageSize & (out.pageSize - 1)) != 0) return std::nullopt;
    // Write and read versions: 1 with a rollback journal, 2 with a log.
    if (h[18] != h[19] || (h[18] != 1 && h[18] != 2)) return std::nullopt;
    out.wal = h[18] == 2;
    if (out.pageSize - h[20] < 480) return std::nullopt;
    out.usable = out.pageSize - h[20];
    if (h[21] != 64 || h[22] != 32 || h[23] != 32) return std::nullopt;
    out.changeCounter = bigEndian(h + 24, 4);
    if (bigEndian(h + 56, 4) != 1) return std::nullopt;  // UTF-8
    const auto inFile = static_cast<std::uint64_t>(fileSize) / out.pageSize;
    const std::uint32_t declared = bigEndian(h + 28, 4);
    // The declared size holds when written by a version that keeps it.
    if (declared != 0 && bigEndian(h + 92, 4) == out.changeCounter) {
        if (declared > inFile) return std::nullopt;
        out.pages = declared;
    } else {
        out.pages = static_cast<std::uint32_t>(std::min<std::uint64_t>(inFile, 0xFFFFFFFEu));
    }
    return out;
}

std::optional<std::vector<std::uint32_t>> tableLeaves(sqlite3* db, const SqliteHeader& header,
                                                      std::uint32_t root) {
    sqlite3_file* file = fileOf(db);
    if (!file || root < 2 || root > header.pages) return std::nullopt;
    std::vector<std::uint32_t> leaves;
    std::vector<bool> seen(std::size_t(header.pages) + 1, false);
    std::vector<unsigned char> bytes(header.pageSize);
    auto visit = [&](std::uint32_t page) {
        if (page < 2 || page > header.pages || seen[page]) return false;
        seen[page] = true;
        return true;
    };
    auto typeOf = [&](std::uint32_t page, unsigned char& type) {
        return readBytes(file, std::uint64_t(page - 1) * header.pageSize, 1, &type);
    };
    unsigned char rootType = 0;
    if (!visit(root) || !typeOf(root, rootType)) return std::nullopt;
    if (rootType == kLeafTable) return std::vector<std::uint32_t>{root};
    // Depth first, each interior page's children in order: the stack holds
    // the interior pages still to visit, the next on top. The tree is
    // balanced: when an interior page's first child is a leaf, all its
    // children are (each is checked to be one when it is read).
    std::vector<std::pair<std::uint32_t, int>> stack{{root, 0}};
    std::vector<std::uint32_t> children;
    while (!stack.empty()) {
        const auto [page, depth] = stack.back();
        stack.pop_back();
        if (depth > kMaxDepth ||
            !readBytes(file, std::uint64_t(page - 1) * header.pageSize, header.pageSize, bytes.data()) ||
            bytes[0] != kInteriorTable)
            return std::nullopt;
        const unsigned cells = bigEndian(&bytes[3], 2);
        if (12 + 2 * cells > header.usable) return std::nullopt;
        children.clear();
        for (unsigned c = 0; c < cells; ++c) {
            const unsigned cell = bigEndian(&bytes[12 + 2 * c], 2);
            if (cell < 12 + 2 * cells || cell + 4 > header.usable) return std::nullopt;
            children.push_back(bigEndian(&bytes[cell], 4));
        }
        children.push_back(bigEndian(&bytes[8], 4));
        for (std::uint32_t c : children)
            if (!visit(c)) return std::nullopt;
        unsigned char firstType = 0;
        if (!typeOf(children.front(), firstType)) return std::nullopt;
        if (firstType == kLeafTable) leaves.insert(leaves.end(), children.begin(), children.end());
        else
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, depth + 1);
    }
    return leaves;
}

bool forEachPage(sqlite3* db, const SqliteHeader& header, const std::vector<std::uint32_t>& leaves,
                 std::size_t from, std::size_t to,
                 const std::function<bool(std::size_t, const unsigned char*)>& page) {
    sqlite3_file* file = fileOf(db);
    if (!file) return false;
    constexpr std::size_t kRun = 64;  // pages read at once at most
    std::vector<unsigned char> bytes(kRun * header.pageSize);
    for (std::size_t k = from; k < to;) {
        std::size_t run = 1;
        while (k + run < to && run < kRun && leaves[k + run] == leaves[k] + run) ++run;
        if (leaves[k] < 1 || leaves[k] + run - 1 > header.pages ||
            !readBytes(file, std::uint64_t(leaves[k] - 1) * header.pageSize, run * header.pageSize,
                       bytes.data()))
            return false;
        for (std::size_t i = 0; i < run; ++i)
            if (!page(k + i, bytes.data() + i * header.pageSize)) return false;
        k += run;
    }
    return true;
}

bool leafRowCounts(sqlite3* db, const SqliteHeader& header, const std::vector<std::uint32_t>& leaves,
                   std::size_t from, std::size_t to, std::vector<long long>& rows) {
    sqlite3_file* file = fileOf(db);
    if (!file) return false;
    for (std::size_t k = from; k < to; ++k) {
        unsigned char head[5];
        if (leaves[k] < 1 || leaves[k] > header.pages ||
            !readBytes(file, std::uint64_t(leaves[k] - 1) * header.pageSize, sizeof head, head) ||
            head[0] != kLeafTable)
            return false;
        rows[k] = bigEndian(head + 3, 2);
    }
    return true;
}

std::size_t RecordCell::size() const {
    return isText() || isBlob() ? static_cast<std::size_t>((type - 12) / 2) : 0;
}

std::int64_t RecordCell::integer() const {
    if (type == 8) return 0;
    if (type == 9) return 1;
    static constexpr int kBytes[] = {0, 1, 2, 3, 4, 6, 8};
    const int n = kBytes[type];
    std::uint64_t v = data[0] & 0x80 ? ~std::uint64_t(0) : 0;  // the sign carried up
    for (int i = 0; i < n; ++i) v = v << 8 | data[i];
    return static_cast<std::int64_t>(v);
}

double RecordCell::real() const {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | data[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool LeafPage::open(const unsigned char* bytes, const SqliteHeader& header) {
    // Page 1 is never a user table's leaf: no file header to pass over.
    if (bytes[0] != kLeafTable) return false;
    page_ = bytes;
    usable_ = header.usable;
    rows_ = bigEndian(bytes + 3, 2);
    index_ = bytes + 8;
    return 8 + 2 * rows_ <= usable_;
}

bool LeafPage::row(unsigned i, std::size_t columns, RecordCell* cells, std::int64_t& rowid) const {
    const unsigned cell = bigEndian(index_ + 2 * i, 2);
    if (cell < 8 + 2 * rows_ || cell >= usable_) return false;
    const unsigned char* end = page_ + usable_;
    const unsigned char* p = page_ + cell;
    std::uint64_t payload = 0, key = 0;
    if (!varint(p, end, payload) || !varint(p, end, key)) return false;
    rowid = static_cast<std::int64_t>(key);
    // A payload longer than this goes on in overflow pages.
    if (payload > usable_ - 35 || payload > static_cast<std::uint64_t>(end - p)) return false;
    const unsigned char* record = p;
    const unsigned char* recordEnd = p + payload;
    std::uint64_t headerSize = 0;
    if (!varint(p, recordEnd, headerSize) || headerSize > payload) return false;
    const unsigned char* types = p;
    const unsigned char* typesEnd = record + headerSize;
    if (types > typesEnd) return false;
    const unsigned char* data = typesEnd;
    for (std::size_t c = 0; c < columns; ++c) {
        std::uint64_t type = 0, size = 0;
        if (!varint(types, typesEnd, type) || !contentSize(type, size) ||
            size > static_cast<std::uint64_t>(recordEnd - data))
            return false;
        cells[c] = {type, data};
        data += size;
    }
    return true;
}

}  // namespace tarvel::map::detail
