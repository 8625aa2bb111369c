#pragma once
// Writes one simulated field as a point shapefile through OGR.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fieldgen/field_profile.h"

namespace tarvel::fieldgen {

struct FieldWriteResult {
    bool ok = false;
    std::string error;   // why it failed, when !ok
    double seconds = 0;  // wall time of the writing
};

// Writes `points` records of `profile` to `shpPath` (with .shx, .dbf, .prj
// and .cpg), replacing the files of an earlier run. The output depends on
// (profile, points, seed) only: the DBF header date is fixed. Needs
// GDALAllRegister() first; safe to call from several threads at once.
FieldWriteResult writeField(const std::filesystem::path& shpPath, const FieldProfile& profile,
                            std::size_t points, std::uint64_t seed);

}  // namespace tarvel::fieldgen
