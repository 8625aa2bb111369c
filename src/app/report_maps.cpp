#include "app/report_maps.h"

#include "app/map_run.h"
#include "common/number_text.h"
#include "forms/map_viewer/legend_rows.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::app {

namespace {

// The pixels of a report's map, before the page scales it to the paper.
constexpr int kMapWidth = 620, kMapHeight = 620;

std::unique_ptr<ReportMapForms::Viewer> newViewer() {
    auto v = std::make_unique<ReportMapForms::Viewer>();
    v->form = std::make_unique<map_viewer::ViewerForm>(v->dialogs, v->prompts);
    map_viewer::Form_Load(*v->form);
    return v;
}

// Runs the steps on the viewer; what it said is added to its messages.
void runSteps(ReportMapForms::Viewer& v, std::vector<MapStep> steps) {
    MapScript script;
    script.steps = std::move(steps);
    script.width = kMapWidth;
    script.height = kMapHeight;
    v.dialogs.messages.clear();
    const MapScriptNotes notes = runMapScript(script, *v.form, v.dialogs, v.prompts);
    v.messages.insert(v.messages.end(), v.dialogs.messages.begin(), v.dialogs.messages.end());
    v.messages.insert(v.messages.end(), notes.notFound.begin(), notes.notFound.end());
}

std::unique_ptr<ReportMapForms::Viewer> runSteps(std::vector<MapStep> steps) {
    auto v = newViewer();
    runSteps(*v, std::move(steps));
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

std::vector<MapStep> comparisonSteps(std::size_t fields, const std::string& column,
                                     const std::string& method) {
    std::vector<MapStep> steps;
    steps.push_back({"method", {method}});
    steps.push_back({"compare-columns", {column}});
    // The legend lists the last added on top: the first file is the bottom entry.
    std::vector<std::string> entries;
    for (std::size_t k = fields; k >= 1; --k) entries.push_back(std::to_string(k));
    steps.push_back({"compare", entries});
    return steps;
}

ReportMapForms makeReportMaps(const std::vector<std::string>& files, const std::vector<std::string>& labels,
                              const std::string& yieldColumn, double low, double high,
                              const std::string& method) {
    ReportMapForms maps;
    for (std::size_t i = 0; i < files.size(); ++i) {
        maps.fields.push_back(runSteps(fieldMapSteps(files[i], yieldColumn, low, high)));
        // The legend names the field by its label, as the page's caption does.
        map_viewer::ViewerForm& f = *maps.fields.back()->form;
        if (f.lvLegend.items.size() == 1 && i < labels.size()) {
            f.lvLegend.items.front().text = labels[i];
            f.Map1.SetLayerName(f.lvLegend.items.front().tag, labels[i]);
        }
    }
    if (!maps.fields.empty()) {
        const map_viewer::ViewerForm& f = *maps.fields.front()->form;
        if (!f.lvLegend.items.empty())
            for (const map_viewer::LegendRow& row : map_viewer::legendRows(f, f.lvLegend.items.front().tag))
                maps.fieldLegend.push_back(row.text);
    }
    maps.comparison = newViewer();
    std::vector<MapStep> adding;
    for (const std::string& file : files) adding.push_back({"add", {file}});
    runSteps(*maps.comparison, std::move(adding));
    // Each layer named by its field's label, so that the comparison's layers
    // ("2023 − 2022 (YLD_VOL_DR)") say which field is which, also when the
    // files have one name (each year's field_a.shp in a folder of its own).
    // The legend lists the last added on top.
    map_viewer::ViewerForm& c = *maps.comparison->form;
    const std::size_t added = c.lvLegend.items.size();
    if (added == files.size())
        for (std::size_t k = 0; k < added && k < labels.size(); ++k)
            c.Map1.SetLayerName(c.lvLegend.items[added - 1 - k].tag, labels[k]);
    runSteps(*maps.comparison, comparisonSteps(files.size(), yieldColumn, method));
    return maps;
}

}  // namespace tarvel::app
