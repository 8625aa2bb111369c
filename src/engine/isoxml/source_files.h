#pragma once
// Where a task data set's files are: a folder, a TASKDATA.XML in it, or a
// .zip holding one (read through GDAL's /vsizip/ without unpacking), with
// TASKDATA.XML at its top or in a TASKDATA folder as terminals write it.
// Names are matched in any letter case, as memory sticks hold them.
#include <string>
#include <string_view>

#include "common/outcome.h"

namespace tarvel::isoxml {

struct TaskDataFolder {
    std::string folder;    // GDAL path of the folder holding TASKDATA.XML
    std::string taskData;  // GDAL path of TASKDATA.XML itself
};

// Finds TASKDATA.XML for a path the user gave. Fails naming the path when
// it does not exist or holds no TASKDATA.XML.
Outcome<TaskDataFolder> locateTaskData(const std::string& path);

// The GDAL path of the entry of `folder` named `name` in any letter case, or
// "" when there is none.
std::string findEntry(const std::string& folder, std::string_view name);

// A file's whole content. Fails naming the file.
Outcome<std::string> readWholeFile(const std::string& gdalPath);

// A GDAL path as the user knows it ("/vsizip/" taken off).
std::string shownPath(const std::string& gdalPath);

}  // namespace tarvel::isoxml
