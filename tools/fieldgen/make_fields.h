#pragma once
// Writes both standard fields into one folder, each in its own thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "fieldgen/field_writer.h"

namespace tarvel::fieldgen {

struct WrittenField {
    std::filesystem::path path;  // OUTDIR/field_a.shp, ...
    FieldWriteResult result;
};

// Creates `outDir` when missing and writes field_a.shp and field_b.shp of
// `points` records each. Registers the GDAL drivers itself.
std::vector<WrittenField> writeStandardFields(const std::filesystem::path& outDir, std::size_t points,
                                              std::uint64_t seed);

}  // namespace tarvel::fieldgen
