#pragma once
// A statistics window on the offscreen platform with scripted dialogs, and
// two small fields for it to compare.
#include <string>

#include <gtest/gtest.h>

#include "forms/form_kit/dialogs.h"
#include "gui/stats_window/stats_window.h"
#include "shapefile_fixture.h"
#include "forms/stats_form/stats_form.h"
#include "gui/window_driver/window_driver.h"

namespace tarvel::test {

// Two fields of 120 points with columns 0 YIELD, 1 ELEV, 2 SPEED; yield grows
// with elevation, with a few gross outliers.
PointTable sampleField(int field);

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    template <typename W>
    W* get(const char* name) {
        W* w = widget<W>(window, QString::fromLatin1(name));
        if (!w) ADD_FAILURE() << "no widget " << name;
        return w;
    }
    QString textOf(const char* lineEditName);

    // Chooses a field's file through its button, the dialog answering `path`.
    void chooseFile(int field, const std::string& path);
    // Both sample fields chosen, yield and regressor columns picked, both
    // regression boxes ticked (robust as asked).
    void prepareRun(bool robust = true);
    void pressCalculate();

    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    gui::stats_window::StatsWindow window{f};
    TempShapefiles files;
    std::string field1, field2;
    int quitCalls = 0;
};

}  // namespace tarvel::test
