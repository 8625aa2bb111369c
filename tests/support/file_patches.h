#pragma once
// Byte patches that damage test files the way real files get damaged.
#include <cstddef>
#include <string>

namespace tarvel::test {

// Raw file edits.
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
void overwriteBytes(const std::string& path, std::size_t offset, const std::string& bytes);

// The .dbf beside a .shp.
std::string dbfOf(const std::string& shpPath);

// Writes text, padded with spaces to the field's width, into one cell of a
// .dbf, found from its own header; record -1 patches nothing.
void patchDbfCell(const std::string& dbfPath, long record, int field, const std::string& text);
// Sets a record's deletion flag byte ('*' deleted, ' ' not).
void patchDbfDeletionFlag(const std::string& dbfPath, long record, char flag);

}  // namespace tarvel::test
