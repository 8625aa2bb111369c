/*
 * Builds one target path per standard field, makes sure the folder exists, then writes the fields
 * in parallel and returns one result for each, in profile order. The result slots are filled with
 * paths first, so a folder failure can be reported on every field. The GDAL drivers are registered
 * once, before a thread starts, and each thread then writes only to its own slot.
 */
#include "fieldgen/make_fields.h"

#include <string>
#include <system_error>
#include <thread>

#include <gdal_priv.h>

#include "fieldgen/field_profile.h"

namespace tarvel::fieldgen {

std::vector<WrittenField> writeStandardFields(const std::filesystem::path& outDir, std::size_t points,
                                              std::uint64_t seed) {
    const auto& profiles = standardFields();
    std::vector<WrittenField> fields;
    for (const FieldProfile& profile : profiles)
        fields.push_back({outDir / (std::string(profile.name) + ".shp"), {}});

    std::error_code error;
    // The error_code form reports failure without throwing. A folder that already exists leaves
    // error clear, so the check below goes by error and is_directory and ignores the return value.
    std::filesystem::create_directories(outDir, error);
    if (error || !std::filesystem::is_directory(outDir)) {
        const std::string why = "cannot create the folder " + outDir.string() +
                                (error ? ": " + error.message() : ": a file of that name exists");
        for (WrittenField& field : fields) field.result.error = why;
        return fields;
    }

    GDALAllRegister();
    // The shapefile driver spends most of the time per record, so the two
    // fields, each with its own dataset, go side by side.
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The index is captured by value because the loop moves on while the thread runs. The
        // vector of fields no longer grows here, so the references held by the threads stay valid
        // until the joins.
        writers.emplace_back(
            [&, i] { fields[i].result = writeField(fields[i].path, profiles[i], points, seed); });
    }
    for (std::thread& writer : writers) writer.join();
    return fields;
}

}  // namespace tarvel::fieldgen
