#pragma once
// The output of tarvel-clean: the input shapefile's records and columns as
// they are, plus TV_KEEP, TV_REASON and TV_YIELD. The geometry (.shp,
// .shx), the .prj and the .cpg are copied byte for byte; the table is the
// input's, each record followed by the three new cells. Every part is
// written under a temporary name beside the output and renamed into place
// once all are complete.
#include <string>

#include "engine/cleaning/clean_result.h"
#include "map/shapefile.h"

namespace tarvel::app {

// Why `output` may not be written for `input`: it names one of the input's
// files (in any letter case, through a link, or as the same file under
// another name), or a folder or other non-file is at one of its names.
// Empty when it may.
std::string outputProblem(const std::string& input, const std::string& output);

// True when path is one of the files of the shapefile shp (.shp, .shx,
// .dbf, .prj, .cpg), in any letter case or through a link.
bool isFileOfShapefile(const std::string& shp, const std::string& path);

// Writes the cleaned shapefile. yieldField sizes TV_YIELD (its width and
// decimals). keptOnly: only the kept records, the geometry rewritten with
// them (kept_geometry.h). Throws std::runtime_error with a message naming
// the file.
void writeCleanedShapefile(const std::string& input, const std::string& output, const map::Field& yieldField,
                           const cleaning::CleanResult& result, bool keptOnly = false);

// Writes text to path through a temporary file beside it. Throws
// std::runtime_error with a message naming the file.
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace tarvel::app
