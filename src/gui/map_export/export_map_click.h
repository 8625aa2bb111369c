#pragma once
// "Export Map": the map as the viewer shows it, with its legend, scale bar
// and north arrow and an optional title, written to a file chosen in the
// save dialog, of the type its name says (.png with a .pgw world file,
// .svg, .pdf). Two input boxes ask for the resolution and the title, then
// the prompts for the page (the window's shape or a sheet of paper).
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::gui::map_export {

inline constexpr const char* kExportFilter =
    "PNG Picture (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf";
inline constexpr int kDefaultDpi = 150;

void cmdExportMap_Click(tarvel::map_viewer::ViewerForm& f);

}  // namespace tarvel::gui::map_export
