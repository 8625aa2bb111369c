#pragma once
// The output of tarvel-clean in any format but a shapefile copied from a
// shapefile: the input's records and columns as read, plus TV_KEEP,
// TV_REASON and TV_YIELD, written by the output's ending (map/vector_write.h).
#include <string>

#include "engine/cleaning/clean_result.h"
#include "map/shapefile.h"

namespace tarvel::app {

// Throws std::runtime_error with a message naming the file.
// keptOnly: only the kept records.
void writeCleanedLayer(const map::Shapefile& input, const std::string& output, const map::Field& yieldField,
                       const cleaning::CleanResult& result, bool keptOnly = false);

// True when the output is written by writeCleanedLayer: the input is not a
// shapefile, or the output's ending names another format.
bool cleanedLayerIsRewritten(const std::string& input, const std::string& output);

}  // namespace tarvel::app
