/*
 * Copies the marked records of a shapefile into a new .shp and .shx pair. The input index says
 * where each record lies, and the loop copies its content, numbers it anew and writes a matching
 * index entry. Both input headers are copied through first and written again at the end, when the
 * total length and the bounds of the kept shapes are known. A failure ends in a thrown error that
 * names the output as the user gave it.
 */
#include "app/kept_geometry.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "map/shp_bytes.h"

namespace tarvel::app {
namespace {

using map::big32;
using map::little32;
using map::littleDouble;

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot write \"" + path + "\": " + why);
}

// Record headers, index entries and the length field in a shapefile are stored high byte first: 50
// becomes 0, 0, 0, 50.
void putBig32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
// Shifting the copied bits gives the low byte first, the order shapefiles use for coordinates.
void putLittleDouble(unsigned char* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}

// The bounds of the kept shapes, grown by each record's content.
struct Bounds {
    // False until the first add. Until then the zeros below are no real box and must not be merged
    // or written.
    bool any = false;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    void add(double x0, double y0, double x1, double y1) {
        if (!any) {
            xMin = x0, yMin = y0, xMax = x1, yMax = y1;
            any = true;
            return;
        }
        xMin = std::min(xMin, x0), yMin = std::min(yMin, y0);
        xMax = std::max(xMax, x1), yMax = std::max(yMax, y1);
    }
    // A record's content: its shape type, then a point's x and y or a
    // shape's bounding box.
    void addContent(const std::vector<unsigned char>& c) {
        // Content too short for the fields read here adds nothing to the bounds, so no read passes
        // the end of the vector.
        if (c.size() < 4) return;
        const std::int32_t type = little32(c.data());
        if (type == 0) return;  // a null shape
        // The three point types hold x at byte 4 and y at byte 12, so 20 bytes are enough. A point
        // counts as a box without width or height.
        if ((type == 1 || type == 11 || type == 21) && c.size() >= 20) {
            const double x = littleDouble(c.data() + 4), y = littleDouble(c.data() + 12);
            add(x, y, x, y);
        } else if (c.size() >= 36) {
            add(littleDouble(c.data() + 4), littleDouble(c.data() + 12), littleDouble(c.data() + 20),
                littleDouble(c.data() + 28));
        }
    }
};

}  // namespace

void writeKeptGeometry(const std::filesystem::path& inShp, const std::filesystem::path& inShx,
                       const std::filesystem::path& outShp, const std::filesystem::path& outShx,
                       const std::vector<unsigned char>& keep, const std::string& shown) {
    std::ifstream shp(inShp, std::ios::binary), shx(inShx, std::ios::binary);
    if (!shp || !shx) fail(shown, "the input's .shp or .shx cannot be read.");
    std::array<unsigned char, 100> header{}, index{};
    if (!shp.read(reinterpret_cast<char*>(header.data()), 100) ||
        !shx.read(reinterpret_cast<char*>(index.data()), 100))
        fail(shown, "the input's .shp or .shx is damaged.");
    // One 8-byte entry for each element of keep. If keep is longer than the index, the read below
    // comes up short and fails.
    std::vector<unsigned char> entries(keep.size() * 8);
    if (!shx.read(reinterpret_cast<char*>(entries.data()), static_cast<std::streamsize>(entries.size())))
        fail(shown, "the input's .shx does not hold one entry per record.");

    errno = 0;  // a failed write below leaves the system's reason here
    std::ofstream out(outShp, std::ios::binary | std::ios::trunc),
        outIndex(outShx, std::ios::binary | std::ios::trunc);
    if (!out || !outIndex) fail(shown, "it cannot be created.");
    out.write(reinterpret_cast<const char*>(header.data()), 100);  // rewritten at the end
    outIndex.write(reinterpret_cast<const char*>(index.data()), 100);
    Bounds bounds;
    std::uint32_t written = 0, words = 50;  // the file's length in 16-bit words, the header's 50 first
    std::vector<unsigned char> content;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (!keep[i]) continue;
        // Offset and length are counted in 16-bit words.
        const std::uint32_t offset = big32(entries.data() + 8 * i),
                            length = big32(entries.data() + 8 * i + 4);
        content.resize(static_cast<std::size_t>(length) * 2);
        unsigned char recordHeader[8];
        // Twice the offset is the record's first byte, and 8 more skip its header: offset 50 leads
        // to byte 108.
        shp.seekg(static_cast<std::streamoff>(offset) * 2 + 8);
        if (!shp.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size())))
            fail(shown, "the input's .shp is shorter than its index says.");
        bounds.addContent(content);
        ++written;
        // Numbers count the kept records from 1, so a keep of 1, 0, 1 gives records 1 and 2.
        putBig32(recordHeader, written);
        putBig32(recordHeader + 4, length);
        unsigned char entry[8];
        // Taken before words grows below: the output's length so far is where this record starts.
        putBig32(entry, words);
        putBig32(entry + 4, length);
        out.write(reinterpret_cast<const char*>(recordHeader), 8);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        outIndex.write(reinterpret_cast<const char*>(entry), 8);
        // The record header is 4 words. A point of 10 words after the file header moves the end
        // from 50 to 64.
        words += 4 + length;
    }
    // The headers: each file's length, and the kept shapes' bounds.
    for (auto* h : {&header, &index}) {
        if (bounds.any) {
            putLittleDouble(h->data() + 36, bounds.xMin);
            putLittleDouble(h->data() + 44, bounds.yMin);
            putLittleDouble(h->data() + 52, bounds.xMax);
            putLittleDouble(h->data() + 60, bounds.yMax);
        }
    }
    putBig32(header.data() + 24, words);
    // An index entry is 4 words, so 3 kept records give 62 words, or 124 bytes.
    putBig32(index.data() + 24, 50 + 4 * written);
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(header.data()), 100);
    outIndex.seekp(0);
    outIndex.write(reinterpret_cast<const char*>(index.data()), 100);
    // Closing flushes what is still buffered, so the streams are tested only afterwards; a full
    // disk may show up no earlier.
    out.close();
    outIndex.close();
    if (!out || !outIndex) {
        // The system's reason (a full disk says "No space left on device").
        const int why = errno;
        fail(shown,
             why ? std::generic_category().message(why) + "." : "the geometry could not be written in full.");
    }
}

}  // namespace tarvel::app
