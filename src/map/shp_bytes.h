#pragma once
// The byte orders of a shapefile's .shp and .shx: record numbers, lengths and
// offsets big-endian, shape types and coordinates little-endian.
#include <cstdint>
#include <cstring>

namespace tarvel::map {

inline std::uint32_t big32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

inline std::int32_t little32(const unsigned char* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    std::int32_t s;
    std::memcpy(&s, &v, 4);
    return s;
}

inline double littleDouble(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | p[k];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

}  // namespace tarvel::map
