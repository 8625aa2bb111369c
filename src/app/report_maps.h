#pragma once
// The report's maps as tarvel-map makes them: each field on a viewer form of
// its own, coloured by its yield column in classes over one range common to
// all fields (so one class scheme serves them all), and one form with every
// field compared by "Compare Layers" (B − A and B / A − 1, the significance
// with kriging, the stability with three or more fields).
#include <memory>
#include <string>
#include <vector>

#include "app/map_options.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::app {

struct ReportMapForms {
    // Each form with its dialogs and prompts, which it refers to.
    struct Viewer {
        form_kit::ScriptedDialogs dialogs;
        map_viewer::ScriptedPrompts prompts;
        std::unique_ptr<map_viewer::ViewerForm> form;
        std::vector<std::string> messages;  // what the script and the viewer said
    };
    std::vector<std::unique_ptr<Viewer>> fields;
    std::unique_ptr<Viewer> comparison;
    std::vector<std::string> fieldLegend;  // the class rows of the field maps, as their legend shows them
};

// `low` and `high`: the yields' range over all fields; `method` the
// surfaces' method (tarvel-map's --method); `labels` name the compared layers.
ReportMapForms makeReportMaps(const std::vector<std::string>& files, const std::vector<std::string>& labels,
                              const std::string& yieldColumn, double low, double high,
                              const std::string& method);

// The steps of one field's map: added, coloured in classes over [low, high].
std::vector<MapStep> fieldMapSteps(const std::string& file, const std::string& column, double low,
                                   double high);
// The steps of the comparison of the `fields` layers added in order (the
// files' layers, each named by its label): compared with the first as A
// (the bottom legend entry) and the others after it.
std::vector<MapStep> comparisonSteps(std::size_t fields, const std::string& column,
                                     const std::string& method);

}  // namespace tarvel::app
