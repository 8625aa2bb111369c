#include "app/report_maps.h"

#include "app/map_run.h"
#include "common/number_text.h"
#include "forms/map_viewer/legend_rows.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::app {

namespace {

// The pixels of a report's map, before the page scales it to the paper.
constexpr int kMapWidth = 620, kMapHeight = 620;

std::unique_ptr<ReportMapForms::Viewer> runSteps(std::vector<MapStep> steps) {
    auto v = std::make_unique<ReportMapForms::Viewer>();
    v->form = std::make_unique<map_viewer::ViewerForm>(v->dialogs, v->prompts);
    map_viewer::Form_Load(*v->form);
    MapScript script;
    script.steps = std::move(steps);
    script.width = kMapWidth;
    script.height = kMapHeight;
    const MapScriptNotes notes = runMapScript(script, *v->form, v->dialogs, v->prompts);
    v->messages = v->dialogs.messages;
    v->messages.insert(v->messages.end(), notes.notFound.begin(), notes.notFound.end());
    return v;
}

}  // namespace

std::vector<MapStep> fieldMapSteps(const std::string& file, const std::string& column, double low,
                                   double high) {
    return {{"add", {file}},
            {"activate", {"1"}},
            {"break-min", {plainText(low)}},
            {"break-max", {plainText(high)}},
            {"breaks", {column}}};
}

std::vector<MapStep> comparisonSteps(const std::vector<std::string>& files, const std::string& column,
                                     const std::string& method) {
    std::vector<MapStep> steps;
    for (const std::string& file : files) steps.push_back({"add", {file}});
    steps.push_back({"method", {method}});
    steps.push_back({"compare-columns", {column}});
    // The legend lists the last added on top: the first file is the bottom entry.
    std::vector<std::string> entries;
    for (std::size_t k = files.size(); k >= 1; --k) entries.push_back(std::to_string(k));
    steps.push_back({"compare", entries});
    return steps;
}

ReportMapForms makeReportMaps(const std::vector<std::string>& files, const std::string& yieldColumn,
                              double low, double high, const std::string& method) {
    ReportMapForms maps;
    for (const std::string& file : files)
        maps.fields.push_back(runSteps(fieldMapSteps(file, yieldColumn, low, high)));
    if (!maps.fields.empty()) {
        const map_viewer::ViewerForm& f = *maps.fields.front()->form;
        if (!f.lvLegend.items.empty())
            for (const map_viewer::LegendRow& row : map_viewer::legendRows(f, f.lvLegend.items.front().tag))
                maps.fieldLegend.push_back(row.text);
    }
    maps.comparison = runSteps(comparisonSteps(files, yieldColumn, method));
    return maps;
}

}  // namespace tarvel::app
