#pragma once
// Writing a map page to a file whose type its name says: ".png" a picture
// with a ".pgw" world file and a ".prj" (the map's coordinate system as
// ESRI WKT) beside it, so a GIS places the map; ".svg" an
// SVG drawing, ".pdf" a PDF document; the last two keep the map's shapes
// and texts as vectors. Each file is written under a temporary name and
// renamed into place only when complete, so a failure leaves nothing half
// written.
#include <optional>
#include <string>

#include "gui/map_export/map_page.h"

namespace tarvel::gui::map_export {

enum class MapFileType { Png, Svg, Pdf };
// By the name's ending, in any letter case; nullopt for another.
std::optional<MapFileType> mapFileTypeOf(const std::string& path);
// "name.pgw" beside "name.png".
std::string worldFilePath(const std::string& pngPath);
// "name.prj" beside "name.png": the map's coordinate system as ESRI WKT.
std::string projectionFilePath(const std::string& pngPath);

// Empty on success, else why the file could not be written.
std::string writeMapFile(const tarvel::map_viewer::ViewerForm& f, const std::string& path,
                         const PageOptions& o);

}  // namespace tarvel::gui::map_export
