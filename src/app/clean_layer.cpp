/*
 * Writes a cleaned point layer as a new file: the input's records with three columns added for the
 * kept flag, the reason for removal and the corrected yield. The caller asks
 * cleanedLayerIsRewritten first whether this path applies. The result's vectors are matched to the
 * records by index, so they must come from cleaning this same input.
 */
#include "app/clean_layer.h"

#include <algorithm>
#include <stdexcept>

#include "map/projection.h"
#include "map/vector_source.h"
#include "map/vector_write.h"

namespace tarvel::app {

bool cleanedLayerIsRewritten(const std::string& input, const std::string& output) {
    const map::VectorFormat out = map::vectorFormatOf(output);
    // A shapefile input with an output ending of no known format gives false, the same as a
    // shapefile output.
    return !map::isShapefilePath(input) ||
           (out != map::VectorFormat::Shapefile && out != map::VectorFormat::Unknown);
}

void writeCleanedLayer(const map::Shapefile& input, const std::string& output, const map::Field& yieldField,
                       const cleaning::CleanResult& result, bool keptOnly) {
    const std::size_t n = result.keep.size();
    map::AddedColumn keep{{"TV_KEEP", map::FieldType::Integer, 1, 0}, {}, {}};
    map::AddedColumn reason{{"TV_REASON", map::FieldType::String, 10, 0}, {}, {}};
    // The column is at least 12 wide and has 0 to 15 decimals: a yield field of width 8 and
    // precision 3 gives 12 and 3.
    map::AddedColumn yield{{"TV_YIELD", map::FieldType::Double, std::max(yieldField.width, 12),
                            std::clamp(yieldField.precision, 0, 15)},
                           {},
                           {}};
    keep.numbers.reserve(n);
    reason.texts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        keep.numbers.push_back(result.keep[i] ? 1.0 : 0.0);
        reason.texts.push_back(result.reasonName(i));
    }
    yield.numbers = result.correctedYield;
    const std::string system = map::CoordinateSystem::ofVectorFile(input.Path()).wkt();
    std::vector<long> kept;
    if (keptOnly)
        for (std::size_t i = 0; i < n; ++i)
            if (result.keep[i]) kept.push_back(static_cast<long>(i));
    // When no record is kept, this passes a pointer to an empty list, which differs from nullptr,
    // the sign for writing all records.
    const Outcome<Done> written =
        map::writePointLayer(input, {keep, reason, yield}, system, output, keptOnly ? &kept : nullptr);
    if (!written) throw std::runtime_error(written.reason());
}

}  // namespace tarvel::app
