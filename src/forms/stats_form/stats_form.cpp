#include "forms/stats_form/stats_form.h"

#include "forms/stats_form/cleaning_controls.h"
#include "forms/stats_form/yield_unit.h"

namespace tarvel::stats_form {

namespace {
constexpr const char* kSelectColumn = "Select column to be populated";

void startColumnBox(ComboBox& box, const std::string& text, bool enabled = true) {
    box.text = text;
    box.items = {kSelectColumn};
    box.listIndex = -1;
    box.enabled = enabled;
}
}  // namespace

StatsForm::StatsForm(Dialogs& d) : dialogs(d) {
    fraFile1.caption = "Field 1";
    fraFile2.caption = "Field 2";
    cmbSF.text = "Select Shape File for First Field";
    cmbSF2.text = "Select Shape File for Second Field";

    lblSource.caption = "Yield Column ";
    lblSource2.caption = "Yield Column";
    startColumnBox(cmbSource, "Yield Column");
    startColumnBox(cmbSource2, "Yield Column");
    lblYieldUnit.caption = lblYieldUnit2.caption = "Unit";
    for (ComboBox* box : {&cmbYieldUnit, &cmbYieldUnit2}) {
        box->items = yieldUnitChoices();
        box->toolTip = "The yields' unit (empty: not known)";
    }
    lblScaleY.caption = lblScaleY2.caption = "Scale Factor";
    txtScaleY.text = txtScaleY2.text = "1.0";

    lblRegress.caption = lblRegress2.caption = "Regressor Column ";
    lblRegress.enabled = lblRegress2.enabled = false;
    startColumnBox(cmbRegress, "Regressor Column", false);
    startColumnBox(cmbRegress2, "Regressor Column", false);
    lblScaleX.caption = lblScaleX2.caption = "Scale Factor";
    lblScaleX.enabled = lblScaleX2.enabled = false;
    txtScaleX.text = txtScaleX2.text = "1.0";
    txtScaleX.enabled = txtScaleX2.enabled = false;

    SSTab3.captions = {"Regression", "Filtration", "Spatial", "Cleaning"};
    chkPlotGraphs.caption = "Perform Regression Analysis";
    chkRLS.caption = "Reweighted Least Squares Analysis";
    chkRLS.enabled = false;
    lblIter.caption = "Number of Iterations";
    lblIter.enabled = false;
    txtIter.text = "20";
    txtIter.enabled = false;
    chkLimits.caption = "Confine to Range";
    lblMap1.caption = "Map 1";
    lblMap2.caption = "Map 2 ";
    lblMap1.enabled = lblMap2.enabled = false;
    startColumnBox(cmbRange, "Constraint Column");
    startColumnBox(cmbRange2, "Constraint Column");
    lblLowerLimit.caption = "Lower Limit";
    lblUpperLimit.caption = "Upper Limit";
    txtLowerLimit.text = "0";
    txtUpperLimit.text = kOpenUpperBoundText;
    lblLowerLimit.visible = lblUpperLimit.visible = false;
    txtLowerLimit.visible = txtUpperLimit.visible = false;
    chkSpatial.caption = "Correct for Spatial Autocorrelation";
    chkAllRecords.caption = "Use every record of a cleaned log";
    startCleaningControls(*this);

    lblLthresh.caption = "Lower Threshold";
    lblUThresh.caption = "Upper Threshold";
    txtLthresh.text = "0";
    txtUThresh.text = kOpenUpperBoundText;
    cmdResetThresholds.caption = "<<->>";
    cmdResetThresholds.visible = false;
    lblMinColor.caption = "Minimum Color";
    lblMaxColor.caption = "Maximum Color";
    cmdMinColor.backColor = kStartMinColor;
    cmdMaxColor.backColor = kStartMaxColor;
    cmdMinColor.caption = cmdMaxColor.caption = "";
    cmdResetColors.caption = "Reset";
    cmdResetColors.backColor = rgb(153, 153, 170);

    for (CommandButton* b : {&cmdMapView, &cmdExecute, &cmdQuit}) b->backColor = rgb(153, 153, 255);
    cmdMapView.caption = "Enter Mapview";
    cmdExecute.caption = "Calculate Statistics";
    cmdQuit.caption = "Quit";
    cmdSaveReport.caption = "Save Report";
    cmdSaveReport.backColor = rgb(153, 153, 255);

    SSTab1.captions = {"Histograms", "Plots", "Analysis"};
    SSTab2.captions = {"Means", "Medians", "Field 1 Map", "Field 2 Map", "Analysis", "Spatial", "Cleaning"};

    for (int i = 0; i < 4; ++i) {
        chkProb[i].caption = i < 2 ? "Gaussian Distribution Exceedance Probability of"
                                   : "Emperical Distribution Exceedance Probability of";
        chkProb[i].value = 1;
        txtGProb[i].text = "0.01";
        txtFixed95[i].text = "0.95";
        txtFixed05[i].text = "0.05";
        txtFixed95[i].locked = txtFixed05[i].locked = true;
        cmdReCalc[i].caption = "-->>";
        cmdReCalc[i].visible = false;
    }
    txtGProb[4].text = "0.005";
    txtGProb[4].visible = false;

    picHist[0].backColor = picLine[0].backColor = kField1Color;
    picHist[1].backColor = picLine[1].backColor = kField2Color;
    for (Label& l : lblSpatialStatus) l.visible = false;
    picVgm[0].backColor = kField1Color;
    picVgm[1].backColor = kField2Color;
    for (TextBox* t :
         {&txtHistMin, &txtHistMax, &txtYH1, &txtYL1, &txtYH2, &txtYL2, &txtLineMin, &txtLineMax}) {
        t->visible = false;
        t->foreColor = rgb(0, 0, 255);
    }
    for (int i = 0; i < 4; ++i) {
        txtSlope[i].foreColor = txtInt[i].foreColor = i < 2 ? rgb(255, 0, 0) : rgb(0, 128, 0);
    }
    Picture3.visible = Picture4.visible = false;
    cmdYScale.caption = "^^ |";
    cmdXScale.caption = "---  > >";
    for (auto& b : cmdSaveMap) b.caption = "Save Bitmap";
}

}  // namespace tarvel::stats_form
