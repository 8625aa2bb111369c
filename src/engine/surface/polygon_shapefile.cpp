/*
 * Lays out the shapefile's parts byte by byte in memory and writes them through GDAL's virtual
 * file layer. A first pass over the records works out each record's size and the common box, and
 * refuses oversized input before any file is opened. Those sizes then drive both the .shp records
 * and the .shx offsets, so the two must come from the same list. The attribute table follows in
 * the same record order, since a polygon and its row are matched by position alone. The encoding
 * file and, where it can be expressed, the coordinate system come last.
 */
#include "engine/surface/polygon_shapefile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <ogr_srs_api.h>

namespace tarvel::surface {

namespace {

constexpr int kPolygonType = 5;
// Sign, integer digits and decimal point share what the decimals leave: 24 - 15 = 9 characters.
constexpr int kFieldWidth = 24, kFieldDecimals = 15;

// The format mixes byte orders: record numbers, offsets and lengths are big-endian, shape data
// little-endian. Shifting the value gives the same bytes on any host. The caller must have sized b
// to at least at + 4 bytes.
void putBig32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void putLittle32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}
void putLittle16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void putDouble(std::vector<unsigned char>& b, std::size_t at, double v) {
    std::uint64_t bits;
    // Copied bit by bit, because reading a double through an integer pointer is undefined
    // behaviour.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
}

// Owns one open output file. Writers end with close(), which reports data that could not be
// flushed; the destructor closes what an exception left open and drops any error.
class OutFile {
public:
    explicit OutFile(const std::string& path) : path_(path), f_(VSIFOpenL(path.c_str(), "wb")) {
        if (!f_) throw std::runtime_error("Cannot write " + path + ": " + std::string(CPLGetLastErrorMsg()));
    }
    ~OutFile() {
        if (f_) VSIFCloseL(f_);
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    void write(const void* data, std::size_t n) {
        if (n > 0 && VSIFWriteL(data, 1, n, f_) != n) throw std::runtime_error("Cannot write " + path_ + ".");
    }
    void write(const std::vector<unsigned char>& b) { write(b.data(), b.size()); }
    void write(const std::string& s) { write(s.data(), s.size()); }
    void close() {
        VSILFILE* f = f_;
        // Cleared before closing, so that the destructor does not close the handle a second time
        // when this throws.
        f_ = nullptr;
        if (VSIFCloseL(f) != 0) throw std::runtime_error("Cannot write " + path_ + ".");
    }

private:
    std::string path_;
    VSILFILE* f_;
};

// Starts inside out, so that the first finite point added sets all four sides; until then empty()
// holds.
struct Box {
    double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
    double xMax = -std::numeric_limits<double>::infinity(), yMax = xMax;
    void add(const map::Point& p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    bool empty() const { return !(xMin <= xMax); }
};

// The 100 bytes that open both the .shp and the .shx.
std::vector<unsigned char> mainHeader(std::size_t bytes, const Box& box) {
    std::vector<unsigned char> h(100, 0);
    putBig32(h, 0, 9994);
    // Lengths are counted in 16-bit words: a file of 236 bytes stores 118.
    putBig32(h, 24, static_cast<std::uint32_t>(bytes / 2));
    putLittle32(h, 28, 1000);
    putLittle32(h, 32, kPolygonType);
    // Without points the box stays zero instead of infinite.
    if (!box.empty()) {
        putDouble(h, 36, box.xMin);
        putDouble(h, 44, box.yMin);
        putDouble(h, 52, box.xMax);
        putDouble(h, 60, box.yMax);
    }
    return h;
}

// A number right-aligned in the field: 15 decimals, fewer when the integer
// part needs the room, an exponent form when even none fit.
std::string fieldText(double v) {
    char buf[64];
    if (std::isfinite(v)) {
        // Example: 123456789.5 takes 25 characters with 15 decimals, one too many, and is written
        // with 14.
        for (int decimals = kFieldDecimals; decimals >= 0; --decimals) {
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
            const std::size_t n = static_cast<std::size_t>(r.ptr - buf);
            if (r.ec == std::errc() && n <= static_cast<std::size_t>(kFieldWidth))
                return std::string(static_cast<std::size_t>(kFieldWidth) - n, ' ') + std::string(buf, n);
        }
        // Reached when the integer part alone needs more than 24 characters, such as 1e24 with its
        // 25 digits. The longest exponent form, with a sign and a three-digit exponent, takes 23.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 15);
        const std::size_t n = static_cast<std::size_t>(r.ptr - buf);
        if (r.ec == std::errc() && n <= static_cast<std::size_t>(kFieldWidth))
            return std::string(static_cast<std::size_t>(kFieldWidth) - n, ' ') + std::string(buf, n);
    }
    return std::string(static_cast<std::size_t>(kFieldWidth), ' ');  // no number
}

// Writes a header with one 32-byte descriptor per column, then rows of fixed width. Two columns
// give a header of 32 + 64 + 1 = 97 bytes and rows of 1 + 48 = 49.
void writeTable(const std::string& path, const std::vector<std::string>& columns,
                const std::vector<PolygonRecord>& records) {
    const std::size_t headerLength = 32 + 32 * columns.size() + 1;
    const std::size_t recordLength = 1 + static_cast<std::size_t>(kFieldWidth) * columns.size();
    std::vector<unsigned char> h(headerLength, 0);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    h[0] = 0x03;
    h[1] = static_cast<unsigned char>(utc.tm_year);
    h[2] = static_cast<unsigned char>(utc.tm_mon + 1);
    h[3] = static_cast<unsigned char>(utc.tm_mday);
    putLittle32(h, 4, static_cast<std::uint32_t>(records.size()));
    putLittle16(h, 8, static_cast<unsigned>(headerLength));
    putLittle16(h, 10, static_cast<unsigned>(recordLength));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t at = 32 + 32 * c;
        // At most 10 bytes of the name are kept; its slot has 11, and the last stays zero to end
        // the text.
        std::memcpy(&h[at], columns[c].data(), std::min<std::size_t>(10, columns[c].size()));
        h[at + 11] = 'N';
        h[at + 16] = static_cast<unsigned char>(kFieldWidth);
        h[at + 17] = static_cast<unsigned char>(kFieldDecimals);
    }
    h[headerLength - 1] = 0x0D;
    OutFile f(path);
    f.write(h);
    std::string rows;
    rows.reserve(records.size() * recordLength + 1);
    for (const PolygonRecord& r : records) {
        // The flag byte that opens a row: a space marks it as not deleted.
        rows += ' ';
        // A record with fewer values than columns gets blank fields, as fieldText turns NaN into
        // spaces, so the row keeps its length.
        for (std::size_t c = 0; c < columns.size(); ++c)
            rows += fieldText(c < r.values.size() ? r.values[c] : std::numeric_limits<double>::quiet_NaN());
    }
    rows += '\x1A';
    f.write(rows);
    f.close();
}

// Converts the definition to the ESRI form of WKT. One that GDAL cannot parse or export produces
// no file and no exception.
void writeCoordinateSystem(const std::string& path, const std::string& wkt) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string text;
    if (OSRSetFromUserInput(srs, wkt.c_str()) == OGRERR_NONE) {
        char* out = nullptr;
        const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
        if (OSRExportToWktEx(srs, &out, options) == OGRERR_NONE && out) text = out;
        CPLFree(out);
    }
    OSRDestroySpatialReference(srs);
    if (text.empty()) return;  // as the file has none
    OutFile f(path);
    f.write(text);
    f.close();
}

}  // namespace

void writePolygonShapefile(const std::string& path, const std::vector<std::string>& columns,
                           const std::vector<PolygonRecord>& records,
                           const std::string& coordinateSystemWkt) {
    const std::filesystem::path shp(path);
    // Records: 8 bytes of header, then type, box, counts, part starts, points.
    std::vector<std::size_t> recordBytes;
    recordBytes.reserve(records.size());
    Box all;
    std::size_t total = 100;
    for (const PolygonRecord& r : records) {
        std::size_t points = 0;
        for (const auto& ring : r.rings) points += ring.size();
        // The 44 bytes are the type (4), the box (32) and two counts (4 each). One ring of 5
        // points takes 44 + 4 + 80 = 128 bytes, or 136 with the record header.
        const std::size_t bytes = 44 + 4 * r.rings.size() + 16 * points;
        if (points > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / 16)
            throw std::runtime_error("A polygon has too many points for a shapefile.");
        recordBytes.push_back(bytes);
        total += 8 + bytes;
        for (const auto& ring : r.rings)
            for (const map::Point& p : ring) all.add(p);
    }
    // Offsets and lengths are signed 32-bit counts of 16-bit words, which keeps the file just
    // under 4 GiB. The .shx needs less room than the .shp, so this check covers it too.
    if (total / 2 > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("The contours are too large for a shapefile.");
    {
        OutFile f(path);
        f.write(mainHeader(total, all));
        std::vector<unsigned char> b;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PolygonRecord& r = records[i];
            b.assign(8 + recordBytes[i], 0);
            putBig32(b, 0, static_cast<std::uint32_t>(i + 1));
            // The stored length leaves out the 8 bytes of the record header.
            putBig32(b, 4, static_cast<std::uint32_t>(recordBytes[i] / 2));
            putLittle32(b, 8, kPolygonType);
            Box box;
            std::size_t points = 0;
            for (const auto& ring : r.rings) {
                for (const map::Point& p : ring) box.add(p);
                points += ring.size();
            }
            putDouble(b, 12, box.xMin);
            putDouble(b, 20, box.yMin);
            putDouble(b, 28, box.xMax);
            putDouble(b, 36, box.yMax);
            putLittle32(b, 44, static_cast<std::uint32_t>(r.rings.size()));
            putLittle32(b, 48, static_cast<std::uint32_t>(points));
            // Part starts are point indices, not byte offsets: rings of 5 and 4 points give 0 and
            // 5. The coordinates follow directly after the last start.
            std::size_t at = 52, start = 0;
            for (const auto& ring : r.rings) {
                putLittle32(b, at, static_cast<std::uint32_t>(start));
                at += 4;
                start += ring.size();
            }
            for (const auto& ring : r.rings)
                for (const map::Point& p : ring) {
                    putDouble(b, at, p.x);
                    putDouble(b, at + 8, p.y);
                    at += 16;
                }
            f.write(b);
        }
        f.close();
    }
    {
        OutFile f(std::filesystem::path(shp).replace_extension(".shx").string());
        f.write(mainHeader(100 + 8 * records.size(), all));
        std::vector<unsigned char> index(8 * records.size());
        std::size_t offset = 100;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Retraces the .shp layout: when the first record holds 128 bytes, the offsets are 100
            // / 2 = 50 and then (100 + 8 + 128) / 2 = 118.
            putBig32(index, 8 * i, static_cast<std::uint32_t>(offset / 2));
            putBig32(index, 8 * i + 4, static_cast<std::uint32_t>(recordBytes[i] / 2));
            offset += 8 + recordBytes[i];
        }
        f.write(index);
        f.close();
    }
    writeTable(std::filesystem::path(shp).replace_extension(".dbf").string(), columns, records);
    {
        OutFile f(std::filesystem::path(shp).replace_extension(".cpg").string());
        f.write(std::string("UTF-8"));
        f.close();
    }
    if (!coordinateSystemWkt.empty())
        writeCoordinateSystem(std::filesystem::path(shp).replace_extension(".prj").string(),
                              coordinateSystemWkt);
}

}  // namespace tarvel::surface
