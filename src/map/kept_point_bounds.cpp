/*
 * Walks a point .shp once from front to back in one-megabyte blocks and widens a box by each
 * wanted record's point. The wanted indices and the record counter both ascend, so one cursor into
 * the list is enough and reading stops after the last wanted record. A header, record number or
 * length that does not fit ends the walk with nullopt.
 */
#include "map/kept_point_bounds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "map/shp_bytes.h"

namespace tarvel::map {

namespace {

bool isPointType(std::int32_t type) { return type == 1 || type == 11 || type == 21; }

}  // namespace

std::optional<Extents> pointBoundsOfRecords(const std::string& shpPath, const std::vector<long>& records,
                                            long count) {
    std::ifstream in(shpPath, std::ios::binary);
    unsigned char header[100];
    if (!in.read(reinterpret_cast<char*>(header), 100) || big32(header) != 9994 ||
        !isPointType(little32(header + 32)))
        return std::nullopt;

    Extents bounds;
    bool any = false;
    std::vector<unsigned char> block(1 << 20);
    std::size_t have = 0, at = 0;  // bytes in the block, and the next record's start
    std::size_t next = 0;          // the next of `records` to meet
    for (long record = 0; record < count && next < records.size(); ++record) {
        // Eight bytes of record header and up to 36 of content at hand.
        if (have - at < 44) {
            // The unread tail moves to the front so that a record cut by the block's end is whole
            // after the refill.
            std::memmove(block.data(), block.data() + at, have - at);
            have -= at;
            at = 0;
            in.read(reinterpret_cast<char*>(block.data() + have),
                    static_cast<std::streamsize>(block.size() - have));
            have += static_cast<std::size_t>(in.gcount());
        }
        if (have - at < 12) return std::nullopt;  // shorter than its records
        const unsigned char* r = block.data() + at;
        // The length is stored in 16-bit words: 10 for a plain point gives 20 bytes, so the next
        // record starts 28 bytes on.
        const std::size_t length = std::size_t{big32(r + 4)} * 2;
        if (big32(r) != static_cast<std::uint32_t>(record + 1) || length > 36 || have - at < 8 + length)
            return std::nullopt;  // not in order, or not a point record
        if (records[next] == record) {
            ++next;
            const std::int32_t type = little32(r + 8);
            if (type != 0) {
                if (!isPointType(type) || length < 20) return std::nullopt;
                const double x = littleDouble(r + 12), y = littleDouble(r + 20);
                bounds = any ? Extents{std::min(bounds.xMin, x), std::min(bounds.yMin, y),
                                       std::max(bounds.xMax, x), std::max(bounds.yMax, y)}
                             : Extents{x, y, x, y};
                any = true;
            }
        }
        at += 8 + length;
    }
    // Indices left over, such as a repeated one or one past the last record, were not met.
    if (next < records.size()) return std::nullopt;
    return bounds;
}

}  // namespace tarvel::map
