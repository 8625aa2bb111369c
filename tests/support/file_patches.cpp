/*
 * Patches files by reading them whole, changing bytes in memory and writing everything back. The
 * .dbf patches first work out the place from the table's own header. They then go through
 * overwriteBytes, which refuses a patch that runs past the end, so the file keeps its length.
 */
#include "file_patches.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace tarvel::test {

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void overwriteBytes(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::string all = readBytes(path);
    if (offset + bytes.size() > all.size()) throw std::runtime_error("patch beyond the end of " + path);
    all.replace(offset, bytes.size(), bytes);
    writeBytes(path, all);
}

std::string dbfOf(const std::string& shpPath) {
    return std::filesystem::path(shpPath).replace_extension(".dbf").string();
}

namespace {

struct DbfGeometry {
    std::size_t headerLength = 0, recordLength = 0;
    std::vector<std::size_t> offsets, widths;
};

DbfGeometry dbfGeometry(const std::string& bytes) {
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
    DbfGeometry g;
    g.headerLength = u8(8) | (u8(9) << 8);
    g.recordLength = u8(10) | (u8(11) << 8);
    // Offsets count from the start of a record, whose first byte is the deletion flag: two columns
    // of 24 bytes lie at 1 and 25.
    std::size_t offset = 1;
    // Field descriptors are 32 bytes each, start at byte 32 and end at a 0x0D byte; byte 16 of
    // each is the width.
    for (std::size_t d = 32; d + 32 <= g.headerLength && u8(d) != 0x0D; d += 32) {
        g.offsets.push_back(offset);
        g.widths.push_back(u8(d + 16));
        offset += u8(d + 16);
    }
    return g;
}

}  // namespace

void patchDbfCell(const std::string& dbfPath, long record, int field, const std::string& text) {
    const DbfGeometry g = dbfGeometry(readBytes(dbfPath));
    // at() throws for a field the table does not have.
    const std::size_t width = g.widths.at(static_cast<std::size_t>(field));
    // Longer text is cut to the width, so it cannot spill into the next field.
    std::string cell = text.substr(0, width);
    cell.resize(width, ' ');
    overwriteBytes(dbfPath,
                   g.headerLength + static_cast<std::size_t>(record) * g.recordLength +
                       g.offsets[static_cast<std::size_t>(field)],
                   cell);
}

void patchDbfDeletionFlag(const std::string& dbfPath, long record, char flag) {
    const DbfGeometry g = dbfGeometry(readBytes(dbfPath));
    overwriteBytes(dbfPath, g.headerLength + static_cast<std::size_t>(record) * g.recordLength,
                   std::string(1, flag));
}

}  // namespace tarvel::test
