#pragma once
// The geometry of tarvel-clean --kept-only: the .shp and .shx of a
// shapefile with only the records `keep` marks, renumbered in order, each
// record's bytes as they were; the headers' lengths and bounds follow.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::app {

// Writes outShp and outShx from inShp and inShx. Throws std::runtime_error
// naming `shown` (the output as the user gave it) when the input cannot be
// read or an output part cannot be written.
void writeKeptGeometry(const std::filesystem::path& inShp, const std::filesystem::path& inShx,
                       const std::filesystem::path& outShp, const std::filesystem::path& outShx,
                       const std::vector<unsigned char>& keep, const std::string& shown);

}  // namespace tarvel::app
