#pragma once
// A viewer form after its start-up, with scripted dialogs and prompts, and a
// folder for the shapefiles a test writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/number_text.h"
#include "map/projection.h"
#include "map/shapefile_cache.h"
#include "forms/map_viewer/viewer_events.h"
#include "shapefile_fixture.h"

namespace tarvel::map_viewer::testing {

class Viewer : public ::testing::Test {
protected:
    Viewer() {
        map::detail::cacheClear();
        Form_Load(form);
    }

    // Adds the file through "Add Shapfile"; the new layer's handle (-1 when none).
    int add(const std::string& path) {
        dialogs.openAnswers.push_back(path);
        const int before = form.lvLegend.count();
        cmdAddLayer_Click(form);
        return form.lvLegend.count() > before ? form.lvLegend.items[0].tag : -1;
    }

    // A point layer with one real column V holding `values`, points at (i, 2i).
    std::string points(const std::string& name, const std::vector<double>& values) {
        std::vector<std::vector<std::optional<std::string>>> cells;
        for (double v : values) cells.push_back({std::to_string(v)});
        return test::writeShapefile(dir.file(name), wkbPoint, {{"V", OFTReal, 16, 6}},
                                    test::pointRows(cells));
    }

    // Writes the .prj of `shp` for an EPSG code.
    static void writePrj(const std::string& shp, int epsg) {
        std::ofstream(std::filesystem::path(shp).replace_extension(".prj"))
            << map::CoordinateSystem::fromEpsg(epsg).wkt();
    }

    std::vector<std::string> legendTexts() const {
        std::vector<std::string> out;
        for (const auto& item : form.lvLegend.items) out.push_back(item.text);
        return out;
    }

    test::TempDir dir;
    form_kit::ScriptedDialogs dialogs;
    ScriptedPrompts prompts;
    ViewerForm form{dialogs, prompts};
};

}  // namespace tarvel::map_viewer::testing
