/*
 * Loads the points of a point shapefile by walking the .shx index and fetching each record it
 * names from the .shp. File sizes and both headers are checked first; then the index is read in
 * chunks, with a sliding window over the .shp serving the records. Points and null flags gather in
 * local vectors that replace the caller's only at the end, so a failure leaves the caller's
 * vectors as they were.
 */
#include "map/shp_points.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "map/vsi_file.h"

namespace tarvel::map::detail {

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kWindowBytes = 1 << 16;  // cache-sized reads, as for the table
constexpr int kNullShape = 0, kPoint = 1, kPointZ = 11, kPointM = 21;

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::int32_t le32(const unsigned char* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                     (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}
double leDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool isPointType(int type) { return type == kPoint || type == kPointZ || type == kPointM; }

// Checks the 100-byte header of a .shp or .shx: file code, version, point type.
bool pointHeader(VsiFile& file) {
    unsigned char h[kHeaderSize];
    return file.readAt(0, h, sizeof h) && be32(h) == 9994 && le32(h + 28) == 1000 &&
           isPointType(le32(h + 32));
}

// A sliding read window over the .shp, so records in file order are read in
// large chunks.
class Window {
public:
    Window(VsiFile& file, std::uint64_t fileSize) : file_(file), fileSize_(fileSize) {}
    // The pointer holds until the next call, which may refill the buffer; null when the bytes run
    // past the file's end or cannot be read.
    const unsigned char* at(std::uint64_t offset, std::size_t n) {
        if (offset >= start_ && offset + n <= start_ + bytes_.size())
            return bytes_.data() + (offset - start_);
        if (offset + n > fileSize_) return nullptr;
        // Never below n, since offset + n is within the file by now. Near the end the window
        // shrinks: offset 100 of a 1000-byte file asks for 900 bytes.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, kWindowBytes), fileSize_ - offset));
        bytes_.resize(want);
        if (!file_.readAt(offset, bytes_.data(), want)) {
            // The failed read may have overwritten the buffer while start_ still names the old
            // place; emptying it stops later calls from hitting stale bytes.
            bytes_.clear();
            return nullptr;
        }
        start_ = offset;
        return bytes_.data();
    }

private:
    VsiFile& file_;
    std::uint64_t fileSize_;
    std::uint64_t start_ = 0;
    std::vector<unsigned char> bytes_;
};

}  // namespace

bool readShpPoints(const std::string& shpPath, const std::string& shxPath, long count,
                   std::vector<Point>& points, std::vector<bool>& isNull) {
    const std::int64_t shpSize = vsiFileSize(shpPath), shxSize = vsiFileSize(shxPath);
    // The index size must match exactly: 3 records make 100 + 8 * 3 = 124 bytes.
    if (count < 0 || shpSize < static_cast<std::int64_t>(kHeaderSize) ||
        shxSize != static_cast<std::int64_t>(kHeaderSize) + 8 * static_cast<std::int64_t>(count))
        return false;
    VsiFile shp(shpPath), shx(shxPath);
    if (!shp || !shx || !pointHeader(shp) || !pointHeader(shx)) return false;

    std::vector<Point> pts(static_cast<std::size_t>(count));
    std::vector<bool> nulls(static_cast<std::size_t>(count), false);
    Window window(shp, static_cast<std::uint64_t>(shpSize));
    constexpr long kIndexChunk = 1 << 16;
    std::vector<unsigned char> index(static_cast<std::size_t>(std::min(count, kIndexChunk)) * 8);
    if (!shx.seek(kHeaderSize)) return false;
    for (long first = 0; first < count; first += kIndexChunk) {
        const long n = std::min(kIndexChunk, count - first);
        if (!shx.read(index.data(), static_cast<std::size_t>(n) * 8)) return false;
        for (long k = 0; k < n; ++k) {
            // Offsets and lengths count 16-bit words, so 50 means byte 100; widening before
            // doubling keeps large offsets from wrapping at 32 bits.
            const std::uint64_t offset = std::uint64_t{be32(index.data() + 8 * k)} * 2;
            const std::size_t length = std::size_t{be32(index.data() + 8 * k + 4)} * 2;
            if (offset < kHeaderSize || length < 4) return false;
            const unsigned char* rec = window.at(offset, 8 + length);
            // The record header must repeat the index's content length.
            if (!rec || std::size_t{be32(rec + 4)} * 2 != length) return false;
            const int type = le32(rec + 8);
            const auto i = static_cast<std::size_t>(first + k);
            if (type == kNullShape) {
                nulls[i] = true;
            } else if (isPointType(type) && length >= 20) {
                // After the 8-byte record header and 4-byte type, x starts at 12 and y at 20,
                // ending at 28: hence the 20 content bytes required.
                pts[i] = {leDouble(rec + 12), leDouble(rec + 20)};
            } else {
                return false;
            }
        }
    }
    points = std::move(pts);
    isNull = std::move(nulls);
    return true;
}

}  // namespace tarvel::map::detail
