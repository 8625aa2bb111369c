#pragma once
// What a grid's path and the files GDAL may open beside it hold, before GDAL
// opens anything. Opening a named pipe waits for a writer and a device may
// never end, so the grid must be a regular file, and so must every file
// beside it named like it (its .aux.xml, world file, .prj, overviews, mask),
// as for a shapefile and its companions.
#include <string>

#include "common/outcome.h"

namespace tarvel::surface {

// Done when GDAL may open the path; else the failure's code is
// GridFile::FileNotFound (no reason) or GridFile::NotAFile: a folder (no
// reason), or with "The path is a named pipe, not a file." or "Its companion
// file "x.tif.aux.xml" is a named pipe, not a file."
Outcome<Done> checkGridFiles(const std::string& path);

}  // namespace tarvel::surface
