#pragma once
// A report's pages on paper: the summary, cleaning, distributions,
// regression, maps and differences, each page with the title block (title,
// date, page name, page number), drawn with QPainter into a PDF of A4 or
// Letter size. The words and numbers come from report::ReportPages; the maps
// are viewer forms drawn by the map page painter of "Export Map".
#include <string>
#include <vector>

#include "forms/map_viewer/viewer_form.h"
#include "forms/report/report_pages.h"

namespace tarvel::gui::report {

enum class Paper { A4, Letter };

// One map page: a viewer form and, when `onlyHandle` is set, the one layer of
// it to show (the others hidden while it is drawn).
struct MapPage {
    std::string caption;
    map_viewer::ViewerForm* form = nullptr;
    int onlyHandle = -1;
};

struct ReportMaps {
    std::vector<MapPage> fields;       // one per field, one class scheme for all
    std::vector<MapPage> differences;  // B − A, B / A − 1, significance or stability
};

// Writes the PDF to `path` (the caller puts it in place under its final
// name). Empty on success, else why it could not be written.
std::string writeReportPdf(const tarvel::report::ReportPages& pages, const ReportMaps& maps,
                           const std::string& path, Paper paper);

}  // namespace tarvel::gui::report
