#pragma once
// A read-only file opened through GDAL's virtual file layer, closed on scope
// exit, with whole-or-nothing reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cpl_vsi.h>

namespace tarvel::map::detail {

class VsiFile {
public:
    explicit VsiFile(const std::string& path) : fp_(VSIFOpenL(path.c_str(), "rb")) {}
    ~VsiFile() {
        if (fp_) VSIFCloseL(fp_);
    }
    VsiFile(const VsiFile&) = delete;
    VsiFile& operator=(const VsiFile&) = delete;

    explicit operator bool() const { return fp_ != nullptr; }
    // Reads exactly n bytes at offset; false on a short read.
    bool readAt(std::uint64_t offset, void* buffer, std::size_t n) {
        return fp_ && VSIFSeekL(fp_, offset, SEEK_SET) == 0 && VSIFReadL(buffer, 1, n, fp_) == n;
    }
    bool seek(std::uint64_t offset) { return fp_ && VSIFSeekL(fp_, offset, SEEK_SET) == 0; }
    // Reads exactly n bytes at the current position.
    bool read(void* buffer, std::size_t n) { return fp_ && VSIFReadL(buffer, 1, n, fp_) == n; }

private:
    VSILFILE* fp_;
};

// Size of a file, or -1 when it is missing or not a regular file.
inline std::int64_t vsiFileSize(const std::string& path) {
    VSIStatBufL st;
    if (VSIStatL(path.c_str(), &st) != 0 || !VSI_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace tarvel::map::detail
