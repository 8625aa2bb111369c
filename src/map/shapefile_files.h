#pragma once
// The files that opening a shapefile reads, checked before anything opens
// them: the path itself and, for a .shp, the companions the driver opens
// (index, attribute table, code page and projection files).
#include <string>

#include "common/outcome.h"

namespace tarvel::map::detail {

// Done when the path is a regular file that can be read and each companion
// present is one too (the index and the table readable); else the failure's
// code is a Shapefile::ErrorCode and its reason says what stands in the way
// ("its attribute table "x.dbf" is a named pipe, not a file.").
Outcome<Done> checkShapefileFiles(const std::string& path);

// The companion with the extension in lower, else upper case, as the driver
// looks for it: the first that is there in any form; empty when neither is.
std::string companionPath(const std::string& shpPath, const char* lower, const char* upper);

}  // namespace tarvel::map::detail
