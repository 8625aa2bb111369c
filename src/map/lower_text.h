#pragma once
// ASCII lower case for the names the map component compares without regard
// to case: field names, file names and extensions.
#include <filesystem>
#include <string>

namespace tarvel::map::detail {

inline std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// ".shp" for "a/Field.SHP".
inline std::string lowerExtension(const std::string& path) {
    return lower(std::filesystem::path(path).extension().string());
}

}  // namespace tarvel::map::detail
