/*
 * Calls the form's event handlers directly and checks what they leave in the controls. Dialog
 * answers are queued beforehand and used up one by one; with none left, a dialog counts as
 * cancelled, and messages are recorded instead of shown. Handlers act on the state they find, so a
 * test sets a check box's value before calling its click handler.
 */
#include "forms/stats_form/form_events.h"

#include <gtest/gtest.h>

#include "shapefile_fixture.h"

namespace tarvel::stats_form {
namespace {

// Members are built in the order declared: the dialogs must exist before the form that refers to
// them, and the temporary folder before the path written into it.
class FormEvents : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    StatsForm f{dialogs};
    test::TempShapefiles files;
    std::string path =
        files.write("three", test::tableOf({{"YIELD", {1, 2}}, {"ELEV", {3, 4}}, {"SPEED", {5, 6}}}));
};

TEST_F(FormEvents, StartState) {
    EXPECT_EQ(f.caption, "Tarvel Statistics");
    for (const ComboBox* box : {&f.cmbSource, &f.cmbRegress, &f.cmbRange2}) {
        ASSERT_EQ(box->items.size(), 1u);
        EXPECT_EQ(box->items[0], "Select column to be populated");
    }
    EXPECT_FALSE(f.cmbRegress.enabled);
    EXPECT_FALSE(f.chkRLS.enabled);
    EXPECT_FALSE(f.txtLowerLimit.visible);
    EXPECT_FALSE(f.cmdResetThresholds.visible);
    EXPECT_EQ(f.txtGProb[4].text, "0.005");
    EXPECT_EQ(f.cmdMinColor.backColor, rgb(255, 255, 0));
    EXPECT_EQ(f.cmdMaxColor.backColor, rgb(0, 64, 0));
}

TEST_F(FormEvents, ChoosingAFileFillsTheColumnListsAndResetsTheThresholds) {
    f.txtLthresh.text = "20";
    // These start hidden, so they are shown first; otherwise the later checks would pass even if
    // nothing were reset.
    f.cmdResetThresholds.visible = f.txtGProb[4].visible = true;
    dialogs.openAnswers.push_back(path);
    // Index 1 addresses Field 2, and the checks below also make sure that Field 1 keeps its start
    // state.
    picSF_Click(f, 1);
    EXPECT_EQ(dialogs.filtersSeen.back(), map::Shapefile::Filter());
    EXPECT_EQ(f.fraFile2.caption, path);
    EXPECT_EQ(f.fraFile1.caption, "Field 1");
    EXPECT_EQ(f.cmbSF2.text, path);
    EXPECT_EQ(f.cmbSF2.toolTip, path);
    for (const ComboBox* box : {&f.cmbSource2, &f.cmbRegress2, &f.cmbRange2})
        EXPECT_EQ(box->items, (std::vector<std::string>{"0 - YIELD", "1 - ELEV", "2 - SPEED"}));
    EXPECT_EQ(f.cmbSource.items.size(), 1u);
    EXPECT_EQ(f.txtLthresh.text, "0");
    EXPECT_EQ(f.txtUThresh.text, "99999");
    EXPECT_FALSE(f.cmdResetThresholds.visible);
    EXPECT_FALSE(f.txtGProb[4].visible);
    EXPECT_EQ(f.Fmap[1].NumLayers(), 1);
    EXPECT_TRUE(dialogs.messages.empty());

    dialogs.openAnswers.push_back(path);
    picSF_Click(f, 1);
    EXPECT_EQ(f.cmbSF2.items.size(), 2u);  // the same file twice is listed twice
    // The list of paths grows, but the map layer is replaced, not stacked.
    EXPECT_EQ(f.Fmap[1].NumLayers(), 1);
}

TEST_F(FormEvents, CancellingChangesNothing) {
    f.txtLthresh.text = "20";
    // No answer is queued, so this is a cancel. Unlike the colour buttons, the file picker reports
    // it with a message.
    picSF_Click(f, 0);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Dialog was cancelled"});
    EXPECT_EQ(f.fraFile1.caption, "Field 1");
    EXPECT_TRUE(f.cmbSF.items.empty());
    EXPECT_EQ(f.txtLthresh.text, "20");
    EXPECT_EQ(f.cmbSource.items.size(), 1u);
}

TEST_F(FormEvents, AnUnreadableFileKeepsTheStepsAlreadyDone) {
    std::string why;
    EXPECT_FALSE(chooseShapefile(f, 0, "/nonexistent/field.shp", &why));
    const std::string message =
        "Field 1: the shapefile \"/nonexistent/field.shp\" cannot be opened: the file was not found.";
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{message});
    EXPECT_EQ(why, message);
    // The caption and the path list are set before the file is opened and are not rolled back. The
    // column list is filled only after a successful open, so it still has its single start entry.
    EXPECT_EQ(f.fraFile1.caption, "/nonexistent/field.shp");
    EXPECT_EQ(f.cmbSF.items.size(), 1u);
    EXPECT_EQ(f.cmbSource.items.size(), 1u);
}

TEST_F(FormEvents, OptionSwitches) {
    f.chkPlotGraphs.value = 1;
    chkPlotGraphs_Click(f);
    for (bool e : {f.chkRLS.enabled, f.txtIter.enabled, f.lblIter.enabled, f.cmbRegress.enabled,
                   f.txtScaleX2.enabled, f.lblRegress2.enabled, f.lblScaleX.enabled})
        EXPECT_TRUE(e);
    // Ticking the graphs option makes this box available but does not tick it.
    EXPECT_FALSE(f.chkRLS.checked());
    f.txtIter.text = "30";
    f.chkPlotGraphs.value = 0;
    chkPlotGraphs_Click(f);
    EXPECT_FALSE(f.cmbRegress2.enabled);
    // Switching the option off disables the controls without clearing what was typed.
    EXPECT_EQ(f.txtIter.text, "30");

    f.chkLimits.value = 1;
    chkLimits_Click(f);
    // Limits are switched by visibility, not by the enabled flag, and the range list stays visible
    // either way.
    EXPECT_TRUE(f.txtLowerLimit.visible && f.lblUpperLimit.visible);
    f.chkLimits.value = 0;
    chkLimits_Click(f);
    EXPECT_FALSE(f.txtUpperLimit.visible || f.lblLowerLimit.visible);
    EXPECT_TRUE(f.cmbRange.visible);
}

TEST_F(FormEvents, ColourButtons) {
    dialogs.colorAnswers.push_back(rgb(10, 20, 30));
    cmdMinColor_Click(f);
    EXPECT_EQ(f.cmdMinColor.backColor, rgb(10, 20, 30));
    // The only queued colour was used by the first button.
    cmdMaxColor_Click(f);  // cancelled: unchanged, no message
    EXPECT_EQ(f.cmdMaxColor.backColor, rgb(0, 64, 0));
    EXPECT_TRUE(dialogs.messages.empty());
    cmdResetColors_Click(f);
    EXPECT_EQ(f.cmdMinColor.backColor, rgb(255, 255, 0));
}

TEST_F(FormEvents, EditingTheYieldColumnResetsTheThresholds) {
    f.txtUThresh.text = "300";
    f.cmdResetThresholds.visible = true;
    // The shortened text matches no entry, so no column is selected afterwards. The change handler
    // is called by hand, as a user's edit would trigger it.
    f.cmbSource.EditText("1 - ELE");
    cmbSource_Change(f, 0);
    EXPECT_EQ(f.txtUThresh.text, "99999");
    EXPECT_FALSE(f.cmdResetThresholds.visible);
    EXPECT_EQ(f.cmbSource.listIndex, -1);
}

}  // namespace
}  // namespace tarvel::stats_form
