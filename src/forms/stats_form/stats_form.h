#pragma once
// The statistics window as data: every control under its window name, the
// analysis state, and the dialogs. The procedures of the analysis, the order
// statistics and the charts work on this object; the Qt window only binds
// widgets to it.
#include <array>
#include <cstdint>
#include <string>

#include "forms/form_kit/controls.h"
#include "forms/form_kit/dialogs.h"
#include "forms/form_kit/picture_box.h"
#include "engine/cleaning/column_roles.h"
#include "engine/cleaning/filter_settings.h"
#include "map/map_control.h"
#include "forms/stats_form/analysis_state.h"

namespace tarvel::stats_form {

using form_kit::kAppTitle;

// The form is made of the kit's controls.
using form_kit::CheckBox;
using form_kit::ComboBox;
using form_kit::CommandButton;
using form_kit::Dialogs;
using form_kit::Frame;
using form_kit::Label;
using form_kit::PictureBox;
using form_kit::TabStrip;
using form_kit::TextBox;
// The upper limit and the upper threshold at start and after a reset: above
// any yield or constraint value a field is expected to hold, so that nothing
// is cut off until the user types a bound.
inline constexpr const char* kOpenUpperBoundText = "99999";
inline constexpr float kOpenUpperBound = 99999;
// The box index of a field's per-field result boxes (txtNum, txtAvg, ...):
// the Gaussian results on "Means", the distribution-free ones on "Medians".
enum BoxIndex : std::int16_t { kMeansField1 = 0, kMeansField2 = 1, kMediansField1 = 2, kMediansField2 = 3 };
inline constexpr Rgb kField1Color = rgb(224, 224, 224);
inline constexpr Rgb kField2Color = rgb(192, 192, 255);
inline constexpr Rgb kStartMinColor = rgb(255, 255, 0);
inline constexpr Rgb kStartMaxColor = rgb(0, 64, 0);
// Result panels PicMap(0) .. PicMap(8), each with its "Save Bitmap" button.
inline constexpr int kResultPanelCount = 9;
// The cleaning's filters, and the column roles the "Cleaning" tab chooses
// (every role but the yield, which is cmbSource's): time, pass, speed,
// swath, moisture, heading.
inline constexpr int kCleanFilterCount = cleaning::kFilterCount;
inline constexpr int kCleanColumnCount = cleaning::kRoleCount - 1;
inline cleaning::Role cleanColumnRole(int k) { return static_cast<cleaning::Role>(k + 1); }

class StatsForm {
public:
    explicit StatsForm(Dialogs& dialogs);

    Dialogs& dialogs;
    AnalysisState state;

    std::string caption = kAppTitle;

    // Field panels
    Frame fraFile1, fraFile2;
    ComboBox cmbSF, cmbSF2;
    CommandButton picSF, picSF2;
    Label lblSource, lblSource2;  // "Yield Column " / "Yield Column"
    ComboBox cmbSource, cmbSource2;
    // "Unit": the yields' unit, filled from the column's source when it
    // gives one, else typed or chosen (forms/stats_form/yield_unit.h).
    Label lblYieldUnit, lblYieldUnit2;
    ComboBox cmbYieldUnit, cmbYieldUnit2;
    Label lblScaleY, lblScaleY2;  // "Scale Factor"
    TextBox txtScaleY, txtScaleY2;
    Label lblRegress, lblRegress2;  // "Regressor Column "
    ComboBox cmbRegress, cmbRegress2;
    Label lblScaleX, lblScaleX2;  // "Scale Factor"
    TextBox txtScaleX, txtScaleX2;

    // Options strip: "Regression", "Filtration", "Spatial"
    TabStrip SSTab3;
    CheckBox chkPlotGraphs, chkRLS;
    Label lblIter;  // "Number of Iterations"
    TextBox txtIter;
    CheckBox chkLimits;
    Label lblMap1, lblMap2;  // "Map 1", "Map 2 "
    ComboBox cmbRange, cmbRange2;
    Label lblLowerLimit, lblUpperLimit;  // "Lower Limit", "Upper Limit"
    TextBox txtLowerLimit, txtUpperLimit;
    CheckBox chkSpatial;  // "Correct for Spatial Autocorrelation"
    // "Cleaning": the switch, each filter's tick (captioned with its name)
    // and its main setting, further settings typed as NAME.PARAM=VALUE, and
    // per field the column of each role, "(none)" first.
    CheckBox chkClean;  // "Clean Yield Data"
    // "Use every record of a cleaned log": unticked, a file tarvel-clean
    // wrote gives only the records it kept (map/cleaned_log.h).
    CheckBox chkAllRecords;
    std::array<CheckBox, kCleanFilterCount> chkCleanFilter;
    std::array<Label, kCleanFilterCount> lblCleanSetting;    // the main setting's name
    std::array<TextBox, kCleanFilterCount> txtCleanSetting;  // its value
    Label lblCleanMore;                                      // "Other settings"
    TextBox txtCleanMore;
    Label lblCleanField1, lblCleanField2;                 // "Field 1", "Field 2"
    std::array<Label, kCleanColumnCount> lblCleanColumn;  // "Time", "Pass", ...
    std::array<ComboBox, kCleanColumnCount> cmbCleanColumn, cmbCleanColumn2;

    // Threshold and colour panel
    Label lblLthresh, lblUThresh;  // "Lower Threshold", "Upper Threshold"
    TextBox txtLthresh, txtUThresh;
    CommandButton cmdResetThresholds;  // "<<->>"
    Label lblMinColor, lblMaxColor;    // "Minimum Color", "Maximum Color"
    CommandButton cmdMinColor, cmdMaxColor, cmdResetColors;

    // Buttons
    CommandButton cmdMapView, cmdExecute, cmdQuit;
    CommandButton cmdSaveReport;  // "Save Report": the run's pages as a PDF

    // Result strips
    TabStrip SSTab1;  // "Histograms", "Plots", "Analysis"
    TabStrip SSTab2;  // "Means", "Medians", "Field 1 Map", "Field 2 Map", "Analysis", "Spatial", "Cleaning"

    // Per-field result arrays: 0, 1 Gaussian (Means); 2, 3 empirical (Medians)
    std::array<TextBox, 4> txtNum, txtMin, txtMax, txtAvg;
    std::array<TextBox, 6> txtStDev;  // 4, 5: the I.Q. ratios
    std::array<CheckBox, 4> chkProb;
    std::array<TextBox, 5> txtGProb;  // 4: probability of the threshold reset
    std::array<TextBox, 4> txtProb, txt95, txt05;
    std::array<TextBox, 4> txtFixed95, txtFixed05;  // the locked "0.95" / "0.05" boxes
    std::array<CommandButton, 4> cmdReCalc;

    // Normality
    TextBox txtNormSkewness, txtNormKurtosis, txtNormTest, txtNormpValue;
    TextBox txtNormSkewness2, txtNormKurtosis2, txtNormTest2, txtNormpValue2;

    // Two-field tests
    TextBox txtChiSqr, txtdFChi, txtPChi;
    TextBox txtMeansTest, txtMeansdF, txtMeanspValue;
    TextBox txtMediansTest, txtMediansdF, txtMedianspValue;
    TextBox txtVarianceTest, txtVariancedF1, txtVariancedF2, txtVariancepValue;
    TextBox txtTs1, txtdF1, txtPvalue1;
    TextBox txtTs2, txtdF2, txtpValue2;
    TextBox txtTs1_2, txtdF1_2, txtpValue1_2;

    // Spatial autocorrelation, per field (0 = Field 1, 1 = Field 2), then the
    // tests corrected for it; lblSpatialStatus(0), (1) say why a field's
    // boxes show "n/a", lblSpatialStatus(2) the same for the tests.
    std::array<TextBox, 2> txtMoranI, txtMoranExpect, txtMoranZ, txtMoranpValue;
    std::array<TextBox, 2> txtVgmModel, txtVgmNugget, txtVgmPsill, txtVgmRange, txtEffN;
    std::array<Label, 2> lblSpatialCount;  // "of N" beside txtEffN
    std::array<PictureBox, 2> picVgm;      // empirical semivariances and the fitted model
    TextBox txtSpMeansTest, txtSpMeansdF, txtSpMeanspValue;
    TextBox txtSpMediansTest, txtSpMediansdF, txtSpMedianspValue;
    TextBox txtSpVarianceTest, txtSpVariancedF1, txtSpVariancedF2, txtSpVariancepValue;
    TextBox txtSpChiSqr, txtSpdFChi, txtSpPChi;
    std::array<Label, 3> lblSpatialStatus;

    // The cleaning, per field (0 = Field 1, 1 = Field 2): records read,
    // kept, removed and the share removed, the flow delay found, per filter
    // (box field * kCleanFilterCount + filter) the records it removed and
    // the limits it used and a bar of that count in the filter's colour, the
    // yield figures before and after, the map of the kept records' ground
    // with the removed ones coloured by reason (and the line counting those
    // beyond it), the delay search's curve and its caption, the line on the
    // retention and the cleaning's notes.
    std::array<TextBox, 2> txtCleanRead, txtCleanKept, txtCleanRemoved, txtCleanShare, txtCleanDelay;
    std::array<TextBox, 2 * kCleanFilterCount> txtCleanFilterCount, txtCleanFilterLimit;
    std::array<TextBox, 2> txtCleanMeanBefore, txtCleanMeanAfter, txtCleanSDBefore, txtCleanSDAfter;
    std::array<TextBox, 2> txtCleanCVBefore, txtCleanCVAfter, txtCleanMoranBefore, txtCleanMoranAfter;
    std::array<PictureBox, 2 * kCleanFilterCount> picCleanBar;  // by box, as txtCleanFilterCount
    std::array<PictureBox, 2> picCleanMap, picCleanDelay;
    std::array<Label, 2> lblCleanRetention, lblCleanNotes, lblCleanOutside, lblCleanDelay;

    // Charts
    std::array<PictureBox, 2> picHist;
    TextBox txtHistMin, txtHistMax;
    std::array<PictureBox, 2> picLine;
    std::array<TextBox, 4> txtSlope, txtInt;
    Frame Picture1, Picture2, Picture3, Picture4;  // line-box strips of the plots
    TextBox txtYH1, txtYL1, txtYH2, txtYL2, txtLineMin, txtLineMax;
    CommandButton cmdYScale, cmdXScale;

    // Field maps and the bitmap buttons
    // Each field map is a map control: a lon/lat field is drawn in the UTM
    // zone of its centre, true to its shape.
    std::array<map::MapControl, 2> Fmap;
    std::array<CommandButton, kResultPanelCount> cmdSaveMap;
    // Whether a run draws the pictures made of every retained point: the
    // scatter plots' points and the coloured field maps. A caller that shows
    // and saves no picture (tarvel-compare) turns it off; on two fields of
    // 10^7 points they would hold about 320 MB. Every box is written as before.
    bool drawPointPictures = true;

    // Per-field access: field 0 = Field 1, 1 = Field 2.
    Frame& fraFile(int f) { return f == 0 ? fraFile1 : fraFile2; }
    ComboBox& cmbSFOf(int f) { return f == 0 ? cmbSF : cmbSF2; }
    ComboBox& cmbSourceOf(int f) { return f == 0 ? cmbSource : cmbSource2; }
    ComboBox& cmbRegressOf(int f) { return f == 0 ? cmbRegress : cmbRegress2; }
    ComboBox& cmbRangeOf(int f) { return f == 0 ? cmbRange : cmbRange2; }
    ComboBox& cmbYieldUnitOf(int f) { return f == 0 ? cmbYieldUnit : cmbYieldUnit2; }
    TextBox& txtScaleYOf(int f) { return f == 0 ? txtScaleY : txtScaleY2; }
    TextBox& txtScaleXOf(int f) { return f == 0 ? txtScaleX : txtScaleX2; }
    std::array<ComboBox, kCleanColumnCount>& cmbCleanColumnOf(int f) {
        return f == 0 ? cmbCleanColumn : cmbCleanColumn2;
    }
    const std::array<ComboBox, kCleanColumnCount>& cmbCleanColumnOf(int f) const {
        return f == 0 ? cmbCleanColumn : cmbCleanColumn2;
    }
};

}  // namespace tarvel::stats_form
