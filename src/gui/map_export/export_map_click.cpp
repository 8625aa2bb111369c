/*
 * Collects the choices for an export one prompt at a time, then hands them to writeMapFile.
 * Cancelling a prompt returns before a file is touched, and an empty reason from the writer means
 * success, so the error box stays away.
 */
#include "gui/map_export/export_map_click.h"

#include "common/number_text.h"
#include "gui/map_export/map_file_export.h"

namespace tarvel::gui::map_export {

void cmdExportMap_Click(tarvel::map_viewer::ViewerForm& f) {
    if (f.Map1.NumLayers() == 0) {
        f.lblStatusHint.caption = "The map is empty: add a layer first.";
        return;
    }
    const std::optional<std::string> path = f.dialogs.saveFile(kExportFilter);
    if (!path || path->empty()) return;
    PageOptions o;
    o.scaleBar = f.chkScaleBar.checked();
    o.northArrow = f.chkNorthArrow.checked();
    const std::optional<std::string> dpi =
        f.prompts.inputBox("Resolution in dots per inch:", "Export Map", std::to_string(kDefaultDpi));
    if (!dpi) return;
    // No range check here: writeMapFile refuses a value outside 10 to 1200, and its reason reaches
    // the message box below.
    o.dpi = leadingNumber(*dpi);
    const std::optional<std::string> title =
        f.prompts.inputBox("Title of the map (may stay empty):", "Export Map", "");
    if (!title) return;
    o.title = *title;
    const std::optional<tarvel::map_viewer::PageChoice> page = f.prompts.choosePage(f.exportPage);
    if (!page) return;
    // Kept in the form before writing, so the next page prompt receives this choice even if the
    // write fails.
    f.exportPage = o.page = *page;
    const std::string reason = writeMapFile(f, *path, o);
    if (!reason.empty())
        f.prompts.message(f.dialogs, "Cannot save " + *path + ": " + reason,
                          tarvel::map_viewer::MessageIcon::Critical);
}

}  // namespace tarvel::gui::map_export
