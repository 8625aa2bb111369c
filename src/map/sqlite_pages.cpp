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

// Under the address sanitizer each page is read into a buffer of its own,
// so that it sees any read past a page's end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWatchedPages = true;
#else
constexpr bool kWatchedPages = false;
#endif

// Bytes of the file: in SQLite's map of the file where it maps it (no copy),
// else read into a buffer. Each get() gives up the bytes of the one before.
class FileBytes {
public:
    FileBytes(sqlite3* db, const SqliteHeader& header) : file_(fileOf(db)) {
        // SQLite maps up to its own limit and reads the rest (a larger file,
        // a system without maps).
        sqlite3_int64 size = kWatchedPages ? 0 : sqlite3_int64(header.pages) * header.pageSize;
        if (file_) sqlite3_file_control(db, "main", SQLITE_FCNTL_MMAP_SIZE, &size);
    }
    ~FileBytes() { release(); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    explicit operator bool() const { return file_ != nullptr; }

    const unsigned char* get(std::uint64_t offset, std::size_t size) {
        release();
        void* mapped = nullptr;
        if (file_->pMethods->iVersion >= 3 && size <= 0x7FFFFFFF &&
            file_->pMethods->xFetch(file_, static_cast<sqlite3_int64>(offset), static_cast<int>(size),
                                    &mapped) == SQLITE_OK &&
            mapped) {
            fetched_ = mapped;
            fetchedAt_ = offset;
            return static_cast<const unsigned char*>(mapped);
        }
        if (kWatchedPages) buffer_ = std::vector<unsigned char>(size);  // its end is the page's
        else buffer_.resize(size);
        return readBytes(file_, offset, size, buffer_.data()) ? buffer_.data() : nullptr;
    }

private:
    void release() {
        if (fetched_) file_->pMethods->xUnfetch(file_, static_cast<sqlite3_int64>(fetchedAt_), fetched_);
        fetched_ = nullptr;
    }
    sqlite3_file* file_;
    void* fetched_ = nullptr;
    std::uint64_t fetchedAt_ = 0;
    std::vector<unsigned char> buffer_;
};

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
    FileBytes file(db, header);
    if (!file) return false;
    constexpr std::size_t kRun = kWatchedPages ? 1 : 64;  // pages read at once at most
    for (std::size_t k = from; k < to;) {
        std::size_t run = 1;
        while (k + run < to && run < kRun && leaves[k + run] == leaves[k] + run) ++run;
        if (leaves[k] < 1 || leaves[k] + run - 1 > header.pages) return false;
        const unsigned char* bytes =
            file.get(std::uint64_t(leaves[k] - 1) * header.pageSize, run * header.pageSize);
        if (!bytes) return false;
        for (std::size_t i = 0; i < run; ++i) {
            // The next page on its way into the cache while this one is read.
            if (i + 1 < run)
                for (std::size_t b = 0; b < header.pageSize; b += 64)
                    __builtin_prefetch(bytes + (i + 1) * header.pageSize + b);
            if (!page(k + i, bytes + i * header.pageSize)) return false;
        }
        k += run;
    }
    return true;
}

bool leafRowCounts(sqlite3* db, const SqliteHeader& header, const std::vector<std::uint32_t>& leaves,
                   std::size_t from, std::size_t to, std::vector<long long>& rows) {
    FileBytes file(db, header);
    if (!file) return false;
    for (std::size_t k = from; k < to; ++k) {
        const unsigned char* head = nullptr;
        if (leaves[k] < 1 || leaves[k] > header.pages ||
            !(head = file.get(std::uint64_t(leaves[k] - 1) * header.pageSize, 5)) || head[0] != kLeafTable)
            return false;
        rows[k] = bigEndian(head + 3, 2);
    }
    return true;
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

}  // namespace tarvel::map::detail
