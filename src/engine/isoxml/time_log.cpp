/*
 * Decodes a time log in two steps. parseTimeLogHeader reads the XML and works out which position
 * fields and entries the records carry; readTimeLogRecords then walks the binary data by that
 * description. Records have no marker or stored length, so their boundaries follow only from the
 * header and each record's own count. The layout table serves both steps, giving field order and
 * attribute to the first and sizes to the second.
 */
#include "engine/isoxml/time_log.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "engine/isoxml/task_data.h"
#include "engine/isoxml/xml_text.h"

namespace tarvel::isoxml {
namespace {

// PTN attribute of each field, and its size in a record.
struct FieldLayout {
    PositionField field;
    const char* attribute;
    std::size_t bytes;
};
// The rows stand in record order, and the header parser copies that order into positionFields.
// Reordering them, or giving a size that differs from what the record reader consumes, would shift
// the fields that follow.
constexpr std::array<FieldLayout, 9> kPositionLayout{{
    {PositionField::North, "A", 4},
    {PositionField::East, "B", 4},
    {PositionField::Up, "C", 4},
    {PositionField::Status, "D", 1},
    {PositionField::Pdop, "E", 2},
    {PositionField::Hdop, "F", 2},
    {PositionField::Satellites, "G", 1},
    {PositionField::GpsTime, "H", 4},
    {PositionField::GpsDate, "I", 2},
}};

std::size_t sizeOf(PositionField field) {
    for (const FieldLayout& f : kPositionLayout)
        if (f.field == field) return f.bytes;
    return 0;
}

// Little-endian reads from a cursor that knows where the data end.
class Cursor {
public:
    // Holds a view and not a copy, so the bytes must outlive the cursor.
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    // Does no bounds check: the caller must first make sure that left() is at least sizeof(T).
    template <class T>
    T read() {
        unsigned char b[sizeof(T)];
        std::memcpy(b, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        std::uint64_t v = 0;
        // Starts at the last byte, the most significant one, so the result does not depend on the
        // machine's byte order. The bytes 2C 01 give 0x012C, which is 300.
        for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | b[i];
        T out;
        if constexpr (sizeof(T) == 1) {
            out = static_cast<T>(v);
        } else {
            using U = std::make_unsigned_t<T>;
            const U u = static_cast<U>(v);
            // Copying the bits keeps the sign of a negative value: four bytes FF become -1 as
            // int32.
            std::memcpy(&out, &u, sizeof(T));
        }
        return out;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

Outcome<TimeLogHeader> parseTimeLogHeader(const std::string& xmlText, const std::string& shownName) {
    using Result = Outcome<TimeLogHeader>;
    auto document = parseXml(xmlText, shownName);
    if (!document) return Result::failure(document.reason());
    const CPLXMLNode* tim = topElement(*document, "TIM");
    if (!tim) return Result::failure(shownName + ": not a time log header (no TIM element)");
    // Both a missing attribute and one with a value fail here; only a present, empty one says that
    // the time is in the records.
    if (attribute(tim, "A") != std::string())
        return Result::failure(shownName + ": its records carry no time (TIM A is not an empty attribute)");
    const auto ptns = children(tim, "PTN");
    if (ptns.empty()) return Result::failure(shownName + ": no position (PTN) in the header");
    TimeLogHeader header;
    // A field whose attribute is present and empty is in every record; one
    // with a value holds that value for all records and is not in them.
    for (const FieldLayout& f : kPositionLayout)
        if (attribute(ptns.front(), f.attribute) == std::string()) header.positionFields.push_back(f.field);
    const auto logged = [&](PositionField field) {
        for (PositionField p : header.positionFields)
            if (p == field) return true;
        return false;
    };
    if (!logged(PositionField::North) || !logged(PositionField::East))
        return Result::failure(shownName +
                               ": the records carry no position (PTN A and B are not empty attributes)");
    // Entries are added in document order and none is skipped, because a record refers to a DLV by
    // its place in this list. Hence a bad DDI fails the header.
    for (const CPLXMLNode* dlv : children(tim, "DLV")) {
        const std::string ddiText = attributeOr(dlv, "A");
        const auto ddi = parseDdi(ddiText);
        if (!ddi)
            return Result::failure(shownName + ": a DLV's DDI \"" + ddiText +
                                   "\" is not 4 hexadecimal digits");
        header.entries.push_back({*ddi, attributeOr(dlv, "C")});
    }
    // The index in a record is one byte, 0 to 255, so 256 entries can still be addressed.
    if (header.entries.size() > 256)
        return Result::failure(shownName + ": more than 256 DLVs, more than a record can index");
    return Result::success(std::move(header));
}

TimeLogRecords readTimeLogRecords(const TimeLogHeader& header, std::string_view bytes) {
    // The 6 bytes are the time of day (4) and the day (2). With north, east and status logged, the
    // fixed part is 6 + 4 + 4 + 1 = 15 bytes.
    std::size_t fixedSize = 6;
    for (PositionField f : header.positionFields) fixedSize += sizeOf(f);
    TimeLogRecords out;
    Cursor c(bytes);
    while (c.left() > 0) {
        const std::size_t start = c.at();
        // The fixed part and the count first, then the pairs the count
        // promises; a record the file ends inside is dropped unread.
        if (c.left() < fixedSize + 1) {
            out.truncatedBytes = c.left();
            break;
        }
        TimeLogRecord r;
        r.msOfDay = c.read<std::uint32_t>();
        r.day = c.read<std::uint16_t>();
        for (PositionField f : header.positionFields) {
            switch (f) {
                case PositionField::North:
                    // A raw 525000000 is 52.5 degrees.
                    r.north = c.read<std::int32_t>() * 1e-7;
                    break;
                case PositionField::East:
                    r.east = c.read<std::int32_t>() * 1e-7;
                    break;
                case PositionField::Up:
                    r.up = c.read<std::int32_t>() * 1e-3;
                    break;
                case PositionField::Status:
                    r.status = c.read<std::uint8_t>();
                    break;
                case PositionField::Pdop:
                    r.pdop = c.read<std::uint16_t>() * 0.1;
                    break;
                case PositionField::Hdop:
                    r.hdop = c.read<std::uint16_t>() * 0.1;
                    break;
                case PositionField::Satellites:
                    r.satellites = c.read<std::uint8_t>();
                    break;
                case PositionField::GpsTime:
                    // Read and discarded, to move the cursor to the next field.
                    c.read<std::uint32_t>();
                    break;
                case PositionField::GpsDate:
                    c.read<std::uint16_t>();
                    break;
            }
        }
        const std::size_t count = c.read<std::uint8_t>();
        // A pair takes 5 bytes, one for the index and four for the value, so a count of 3 needs 15
        // more. The bytes reported run from the start of the record, not from here.
        if (c.left() < count * 5) {
            out.truncatedBytes = bytes.size() - start;
            break;
        }
        bool readable = true;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t index = c.read<std::uint8_t>();
            const std::int32_t raw = c.read<std::int32_t>();
            // The loop goes on after a bad index, which the size check above allows; badIndex ends
            // up as the last bad one in the record.
            if (index >= header.entries.size()) {
                out.badIndex = index;
                readable = false;
            }
            r.values.push_back({index, raw});
        }
        // The whole record is dropped, including its valid pairs, so that the records handed out
        // contain only indexes the header has.
        if (!readable) {
            out.unreadableBytes = bytes.size() - start;
            break;
        }
        out.records.push_back(std::move(r));
    }
    return out;
}

}  // namespace tarvel::isoxml
