// The source tree keeps its layers: no folder includes a folder above it or
// beside it that it may not use, and Qt stays under src/gui/ and src/app/.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "layer_check.h"

namespace fs = std::filesystem;

namespace tarvel::layers {
namespace {

// Runs the layer check twice over: on the real tree at TARVEL_SOURCE_DIR, which must come out
// without violations, and on small temporary trees where one planted file has a known result. Both
// use the same rule table, read afresh from the path in TARVEL_LAYER_RULES, so the planted cases
// show that this table can still refuse an include. A failed open is a non-fatal failure here, and
// the caller goes on with whatever readRules made of the stream.
LayerRules projectRules() {
    std::ifstream in(TARVEL_LAYER_RULES);
    EXPECT_TRUE(in) << TARVEL_LAYER_RULES;
    return readRules(in);
}

// One line per violation, so a failing test lists every broken rule at once.
std::string describe(const std::vector<Violation>& v) {
    std::string s;
    for (const Violation& x : v)
        s += x.file + ":" + std::to_string(x.line) + ": \"" + x.include + "\": " + x.reason + "\n";
    return s;
}

TEST(Layers, EveryIncludeOfTheSourceTreeIsAllowed) {
    const LayerRules rules = projectRules();
    // Stops before the tree is judged by a table that did not load or lost most of its rows.
    ASSERT_GE(rules.uses.size(), 10u);
    const auto found = checkTree(TARVEL_SOURCE_DIR, rules);
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(Layers, EveryFolderWithSourcesIsInTheTable) {
    const LayerRules rules = projectRules();
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARVEL_SOURCE_DIR) / "src")) {
        // Only .cpp files ask for a row here; a folder holding nothing but headers passes
        // unnoticed.
        if (entry.path().extension() != ".cpp") continue;
        // The path must start at the tree's root, since folderOf expects the leading "src" or
        // "tools".
        const std::string folder = folderOf(fs::relative(entry.path(), TARVEL_SOURCE_DIR));
        EXPECT_TRUE(rules.uses.count(folder)) << folder;
    }
}

TEST(Layers, FolderOfAFile) {
    EXPECT_EQ(folderOf("src/gui/kit/form_binder.cpp"), "gui/kit");
    EXPECT_EQ(folderOf("src/forms/charts/histograms.h"), "forms/charts");
    // Under tools/ the subfolder is dropped, while under src/ the whole folder path is kept.
    EXPECT_EQ(folderOf("tools/fieldgen/field_writer.cpp"), "tools");
}

// A small tree with the project's rules and one file planted in it.
class PlantedInclude : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that share the temp directory out of each other's
        // trees.
        root = fs::temp_directory_path() / ("tarvel_layers_" + std::to_string(std::random_device{}()));
        // An ofstream does not create directories, so each folder that a case writes to must exist
        // first. Folders that are only included need not: gui/map_canvas is absent here, yet a
        // case below expects it to be refused by name.
        for (const char* d : {"src/common", "src/map", "src/forms/form_kit", "src/forms/stats_form",
                              "src/forms/analysis", "src/gui/kit", "src/gui/stats_window", "src/app",
                              "src/engine/geostat", "src/engine/surface", "tools/fieldgen"})
            fs::create_directories(root / d);
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<Violation> plant(const std::string& file, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before checkTree reads it.
        std::ofstream(root / file) << text;
        return checkTree(root, projectRules());
    }
    fs::path root;
};

TEST_F(PlantedInclude, ForbiddenIncludesAreFoundAndAllowedOnesPass) {
    struct Case {
        const char* file;
        const char* text;
        const char* reason;  // nullptr: allowed
    };
    const Case cases[] = {
        {"src/map/map_model.cpp", "#include \"forms/form_kit/action_failure.h\"\n",
         "map may not use forms/form_kit"},
        {"src/map/map_model.cpp", "#include \"forms/analysis/analysis_events.h\"\n",
         "map may not use forms/analysis"},
        {"src/forms/stats_form/stats_form.h", "#include \"gui/kit/form_binder.h\"\n",
         "forms/stats_form may not use gui/kit"},
        {"src/gui/kit/form_binder.h", "#include \"gui/stats_window/stats_window.h\"\n",
         "gui/kit may not use gui/stats_window"},
        {"src/forms/analysis/run.cpp", "  #  include <QString>\n", "a Qt header outside the Qt tree"},
        {"src/common/color.h", "#include <QtCore/qglobal.h>\n", "a Qt header outside the Qt tree"},
        {"tools/fieldgen/writer.cpp", "#include \"common/color.h\"\n", "tools may not use common"},
        {"src/forms/form_kit/dialogs.h", "#include \"nowhere/thing.h\"\n", "not a header of any folder"},
        {"src/forms/analysis/run.cpp", "#include \"forms/stats_form/stats_form.h\"\n#include <vector>\n",
         nullptr},
        {"src/gui/kit/qt_dialogs.cpp", "#include <QMessageBox>\n#include \"forms/form_kit/dialogs.h\"\n",
         nullptr},
        {"src/app/main.cpp", "#include <QApplication>\n#include \"gui/stats_window/stats_window.h\"\n",
         nullptr},
        {"tools/fieldgen/writer.cpp", "#include \"fieldgen/field_writer.h\"\n", nullptr},
        // The map component's pieces (model, tools, face) stay below the
        // canvas that draws them and the forms that use them; the engines'
        // result type is common's.
        {"src/map/map_tools.cpp", "#include \"gui/map_canvas/map_render.h\"\n",
         "map may not use gui/map_canvas"},
        {"src/map/map_layers.cpp", "#include \"engine/surface/grid.h\"\n", "map may not use engine/surface"},
        {"src/engine/geostat/outcome.h", "#include \"forms/form_kit/action_failure.h\"\n",
         "engine/geostat may not use forms/form_kit"},
        {"src/engine/surface/contour_job.h", "#include \"common/outcome.h\"\n", nullptr},
        {"src/engine/geostat/outcome.h", "#include \"common/outcome.h\"\n", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = plant(c.file, c.text);
        if (!c.reason) {
            EXPECT_TRUE(found.empty()) << c.file << "\n" << describe(found);
        } else {
            // Exactly one violation: a rule reported twice, or a second file left in the tree,
            // fails the case too.
            ASSERT_EQ(found.size(), 1u) << c.file << " " << c.text << describe(found);
            EXPECT_EQ(found[0].reason, c.reason) << c.file;
            // In each refused case the offending include is the first line of the text.
            EXPECT_EQ(found[0].line, 1);
        }
        // Leaves the tree empty for the next case. A failed ASSERT skips this, and TearDown then
        // removes the whole tree.
        fs::remove(root / c.file);
    }
}

TEST_F(PlantedInclude, AFolderMissingFromTheTableIsReported) {
    fs::create_directories(root / "src/surprise");
    // The text has no include, so the single violation comes from the folder alone.
    const auto found = plant("src/surprise/x.cpp", "int x;\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].reason, "folder \"surprise\" is not in the table");
}

}  // namespace
}  // namespace tarvel::layers
