#pragma once
// Hand-made task data sets for the tests: time log records written byte by
// byte as the binary files hold them, files written into a folder, and the
// same files packed into a .zip.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarvel::test {

// Little-endian bytes, appended in order.
class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v);
    ByteWriter& u16(std::uint16_t v);
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& i32(std::int32_t v);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One record of a time log whose header logs, in this order, north, east,
// the optional fields asked for, and the status.
struct LogRecord {
    std::uint32_t msOfDay = 0;
    std::uint16_t day = 0;       // since 1980-01-01
    double north = 0, east = 0;  // degrees
    std::uint8_t status = 4;
    std::vector<std::pair<std::uint8_t, std::int32_t>> values;  // DLV index, raw value
};

// The records as bytes: time, north, east (1e-7 degree), then, when
// `withUp`, up (int32 mm, written as 0.123 m per record index), then the
// status, then, when `withSatellites`, a satellite count (uint8, 9), then
// the values.
std::string timeLogBytes(const std::vector<LogRecord>& records, bool withUp = false,
                         bool withSatellites = false);

// A file with that content, folders made as needed.
void writeFile(const std::filesystem::path& path, const std::string& content);

// A .zip holding every file under `folder`, named by their paths below it.
void zipFolder(const std::filesystem::path& folder, const std::string& zipPath);

}  // namespace tarvel::test
