/*
 * Writes lists of yields, elevations and speeds to temporary shapefiles, chooses them in a real
 * statistics form and sets its boxes as a user would. Messages are collected in scripted dialogs
 * instead of being shown. Tests choose the fields first, then the columns, then press the form's
 * buttons.
 */
#pragma once
// A statistics form with two fixture fields chosen, for driving whole runs.
#include <gtest/gtest.h>

#include "shapefile_fixture.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

class RunFixture : public ::testing::Test {
protected:
    // Declared before the form, which is constructed from it; members are initialised in this
    // order.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;

    // Writes and chooses a field; columns YIELD (0), ELEV (1), SPEED (2) and,
    // when given, a text column NOTE (3).
    std::string chooseField(int field, const std::vector<double>& yield, const std::vector<double>& elev,
                            const std::vector<double>& speed = {}, bool withText = false) {
        test::PointTable t =
            test::tableOf({{"YIELD", yield},
                           {"ELEV", elev},
                           {"SPEED", speed.empty() ? std::vector<double>(yield.size(), 5.0) : speed}});
        if (withText) {
            t.textColumns = {"NOTE"};
            for (std::size_t i = 0; i < yield.size(); ++i) t.texts.push_back({i == 1 ? "wet" : "ok"});
        }
        // The name depends on the field alone, so choosing a field again in one test writes to the
        // same path.
        const std::string path = files.write(field == 0 ? "one" : "two", t);
        EXPECT_TRUE(stats_form::chooseShapefile(f, field, path));
        return path;
    }

    void pickYield(int column) {
        f.cmbSource.SetListIndex(column);
        f.cmbSource2.SetListIndex(column);
    }
    void tickRegression(int column) {
        // The click handler is called here by hand after the value is set.
        f.chkPlotGraphs.value = 1;
        stats_form::chkPlotGraphs_Click(f);
        f.cmbRegress.SetListIndex(column);
        f.cmbRegress2.SetListIndex(column);
    }
    void tickConstraint(int column, const char* low, const char* high) {
        f.chkLimits.value = 1;
        stats_form::chkLimits_Click(f);
        f.cmbRange.SetListIndex(column);
        f.cmbRange2.SetListIndex(column);
        f.txtLowerLimit.text = low;
        f.txtUpperLimit.text = high;
    }
    // Gives an empty text when there is no message, as back() on an empty list is undefined.
    std::string lastMessage() const { return dialogs.messages.empty() ? "" : dialogs.messages.back(); }
};

}  // namespace tarvel::analysis
