/*
 * Builds the bytes of time log records and puts files on disk or into a zip. ByteWriter's wider
 * methods break a value down until u8 appends it, and timeLogBytes chains them record by record.
 * Its result can go to writeFile, and zipFolder packs a folder of such files.
 */
#include "task_data_writer.h"

#include <cpl_conv.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvel::test {

ByteWriter& ByteWriter::u8(std::uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
}

// The low byte goes first: 0x1234 is appended as 34 12. u32 does the same with its 16-bit halves.
ByteWriter& ByteWriter::u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }

ByteWriter& ByteWriter::u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }

ByteWriter& ByteWriter::i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }

std::string timeLogBytes(const std::vector<LogRecord>& records, bool withUp, bool withSatellites) {
    ByteWriter w;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LogRecord& r = records[i];
        w.u32(r.msOfDay).u16(r.day);
        // Rounding matters because a product such as 52.1234567 * 1e7 may fall just under the
        // whole number, and a plain cast would then lose one unit.
        w.i32(static_cast<std::int32_t>(std::lround(r.north * 1e7)));
        w.i32(static_cast<std::int32_t>(std::lround(r.east * 1e7)));
        if (withUp) w.i32(static_cast<std::int32_t>(123 * i));
        w.u8(r.status);
        if (withSatellites) w.u8(9);
        // The count takes one byte, so a record can hold at most 255 values.
        w.u8(static_cast<std::uint8_t>(r.values.size()));
        for (const auto& [index, raw] : r.values) w.u8(index).i32(raw);
    }
    return w.bytes();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void zipFolder(const std::filesystem::path& folder, const std::string& zipPath) {
    void* zip = CPLCreateZip(zipPath.c_str(), nullptr);
    if (!zip) throw std::runtime_error("cannot create " + zipPath);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        if (CPLCreateFileInZip(zip, name.c_str(), nullptr) != CE_None ||
            CPLWriteFileInZip(zip, content.data(), static_cast<int>(content.size())) != CE_None ||
            CPLCloseFileInZip(zip) != CE_None)
            throw std::runtime_error("cannot add " + name + " to " + zipPath);
    }
    // Closing writes the zip's central directory, which readers need to list the files.
    CPLCloseZip(zip);
}

}  // namespace tarvel::test
