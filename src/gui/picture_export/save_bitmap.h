#pragma once
// The "Save Bitmap" buttons: each saves its panel PicMap(Index) under a name
// the user chooses, in the type the name says: a Windows bitmap (also for a
// name without a known ending), a PNG picture or an SVG drawing.
#include <array>
#include <optional>
#include <string>

#include "gui/picture_export/export_bmp.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::gui::picture_export {

inline constexpr const char* kBitmapFilter =
    "Bitmap Files (*.bmp)|*.bmp|PNG Pictures (*.png)|*.png|SVG Drawings (*.svg)|*.svg|All Files (*.*)|*.*";

// The window's save dialog for a file kind; only "bmp" is used. nullopt when
// the user cancels.
std::optional<std::string> ShowSaveDialog(stats_form::StatsForm& f, const std::string& kind);

// The window's result panels PicMap(0) .. PicMap(8).
using PanelArray = std::array<const CapturePanel*, stats_form::kResultPanelCount>;

// Click of cmdSaveMap(Index): asks for the file name, captures PicMap(Index)
// and writes it. A cancel shows "Dialog was cancelled"; a failure to capture
// or to write shows what failed (for a write, the name and the reason).
// Either way nothing is written.
void cmdSaveMap_Click(stats_form::StatsForm& f, int Index, const PanelArray& PicMap);

}  // namespace tarvel::gui::picture_export
