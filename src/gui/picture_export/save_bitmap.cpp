/*
 * Handles a click on a save button in one pass: it asks for a name, captures the panel and writes
 * the picture. The first step that fails shows a message and ends the pass, so nothing is captured
 * after a cancel. A successful save shows no message.
 */
#include "gui/picture_export/save_bitmap.h"

#include "forms/stats_form/form_events.h"

namespace tarvel::gui::picture_export {

std::optional<std::string> ShowSaveDialog(stats_form::StatsForm& f, const std::string& kind) {
    std::string filter;
    if (kind == "bmp") filter = kBitmapFilter;
    return f.dialogs.saveFile(filter);
}

void cmdSaveMap_Click(stats_form::StatsForm& f, int Index, const PanelArray& PicMap) {
    const std::optional<std::string> name = ShowSaveDialog(f, "bmp");
    if (!name) {
        f.dialogs.message(form_kit::kDialogCancelled);
        return;
    }
    // An index outside the array and an empty slot both give nullptr, which ends in the same
    // message as a failed capture.
    const CapturePanel* panel =
        Index >= 0 && Index < static_cast<int>(PicMap.size()) ? PicMap[Index] : nullptr;
    const std::unique_ptr<Picture> picture = panel ? exportBmp(*panel) : nullptr;
    if (!picture) {
        f.dialogs.message("The panel's pixels could not be captured, so no bitmap was saved.");
        return;
    }
    std::string why;
    if (!picture->SaveAsFileOfItsType(*name, &why)) {
        // The system's reason starts a sentence ("No such file or directory").
        if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
            why[0] = static_cast<char>(why[0] - 'A' + 'a');
        f.dialogs.message("The bitmap cannot be saved as \"" + *name + "\": " + why + ".");
    }
}

}  // namespace tarvel::gui::picture_export
