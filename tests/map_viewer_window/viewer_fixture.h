#pragma once
// The statistics window with its "Enter Mapview", the viewer made with
// scripted dialogs and Qt's nested wait for "Continue", and small fields
// to add to the map.
#include <string>

#include <QAbstractButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "forms/form_kit/dialogs.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "gui/map_viewer/viewer_prompts.h"
#include "gui/stats_window/stats_window.h"
#include "shapefile_fixture.h"
#include "forms/stats_form/stats_form.h"
#include "gui/window_driver/window_driver.h"

namespace tarvel::test {

class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindowTest();
    ~ViewerWindowTest() override;

    // Clicks "Enter Mapview" and returns the viewer it shows.
    gui::map_viewer::MapViewerWindow* enterMapview();
    template <typename W>
    W* get(const char* name) {
        W* w = viewer ? widget<W>(*viewer, QString::fromLatin1(name)) : nullptr;
        if (!w) ADD_FAILURE() << "no widget " << name;
        return w;
    }
    // "Add Shapfile" with the dialog answering `path`.
    void addLayer(const std::string& path);
    // Clicks legend entry `number` (1 = top).
    void clickEntry(int number);
    tarvel::map_viewer::ViewerForm& form() { return viewer->form(); }

    // The viewer's dialogs and prompts outlive the statistics window, which
    // takes its viewer with it.
    form_kit::ScriptedDialogs dialogs;
    gui::map_viewer::QtViewerPrompts prompts;
    form_kit::ScriptedDialogs statsDialogs;
    stats_form::StatsForm stats{statsDialogs};
    gui::stats_window::StatsWindow statsWindow{stats};
    gui::map_viewer::MapViewerWindow* viewer = nullptr;
    int viewersMade = 0;
    TempShapefiles files;
    std::string fieldA, fieldB;  // 5 x 4 points, column V 10 .. 80 and W
};

}  // namespace tarvel::test
