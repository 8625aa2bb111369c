/*
 * Sets up the viewer form's controls, keeps its notes on layers in step with the map, and answers
 * prompts from prepared queues instead of a user. The constructor fills in captions, colours and
 * options and routes two map events to their procedures. From then on a legend entry's tag is the
 * link to its layer, and forgetRemovedLayers drops the notes whose handle the map no longer knows.
 * The scripted prompts record what was asked and take each answer from the front of its queue.
 */
#include "forms/map_viewer/viewer_form.h"

#include <algorithm>

#include "engine/classify/class_breaks.h"
#include "forms/map_viewer/viewer_events.h"
#include "engine/surface/methods.h"

namespace tarvel::map_viewer {

namespace {
CommandButton button(const std::string& caption, Rgb back) {
    CommandButton b;
    b.caption = caption;
    b.backColor = back;
    return b;
}
CommandButton colorButton(Rgb back) { return button("", back); }
Label label(const std::string& caption) {
    Label l;
    l.caption = caption;
    return l;
}
}  // namespace

ViewerForm::ViewerForm(Dialogs& d, ViewerPrompts& p) : dialogs(d), prompts(p) {
    SSTab3.captions = {"Zoom", "Cursor", "Breaks"};
    fraFieldToUse.visible = false;
    Label39 = label("Select Field to be Colored");
    cmdReturn = button("Continue", rgb(240, 240, 240));
    fraContourToUse.visible = false;
    Label40 = label("Select Field to be Contoured");
    Label41 = label("Contour Interval");
    txtContourInterval.text = "1";
    chkFilledContours.caption = "Fill Contours";
    chkSmoothContours.caption = "Smooth Contours";
    lblSmooth = label("Degree");
    // The degree's label and box start greyed together; chkSmoothContours_Click then makes them
    // follow the tick.
    lblSmooth.enabled = false;
    txtSmooth.text = "2";
    txtSmooth.enabled = false;
    // Option i stands for method i, so both arrays must have the same length and order. The build
    // stops on a different length, but a changed order would pass unnoticed.
    static_assert(std::tuple_size_v<decltype(Option3)> == surface::kMethods.size());
    for (std::size_t i = 0; i < Option3.size(); ++i) {
        Option3[i].caption = surface::kMethods[i].caption;
        Option3[i].toolTip = surface::kMethods[i].fullName;
    }
    Option3[0].value = true;
    lblCellSize = label("Cell Size");
    lblSearchRadius = label("Search Radius");
    lblGridMetres = label("metres");
    txtCellSize.toolTip = "The cells' size in metres; empty: chosen from the points' spacing";
    txtSearchRadius.toolTip = "How far from a cell points are used, in metres; empty: 2.5 cells";
    cmdContourReturn = button("Continue", rgb(192, 192, 255));

    cmdAddLayer = button("Add Shapfile", rgb(187, 187, 255));
    cmdAddGrid = button("Add Grid File", rgb(153, 153, 255));
    cmdClearLayers = button("Clear All Layers", kLayerButtonColor);
    cmdRemoveLayer = button("Remove Layer", kLayerButtonColor);
    btnMoveLayerUp = button("Move Up", kLayerButtonColor);
    btnMoveLayerDown = button("Move Down", kLayerButtonColor);
    cmdColorBreaks = button("Add Color Breaks", kGradientFrameColor);
    cmdCreateContour = button("Create Contour Map", rgb(255, 128, 128));
    cmdSaveLayer = button("Save Layer", kLayerButtonColor);
    cmdCompareLayers = button("Compare Layers", kLayerButtonColor);

    btnColorLayer = button("Add Color Gradient", kLayerButtonColor);
    Label19 = label("Min.");
    Label18 = label("Max.");
    cmdMinColor = colorButton(kStartGradMinColor);
    cmdMaxColor = colorButton(kStartGradMaxColor);

    // The loop runs over the buttons, so kStartBreakColors needs at least as many colours as there
    // are buttons.
    for (std::size_t i = 0; i < cmdBreakColor.size(); ++i)
        cmdBreakColor[i] = colorButton(kStartBreakColors[i]);
    Label37 = label("Minimum");
    Label38 = label("Maximum");
    lblClasses = label("Classes");
    // Items are added in the order of kMethods, so a list index is also a position there. The
    // first is selected once the list has been filled.
    for (const classify::Method m : classify::kMethods) cmbClasses.AddItem(classify::methodCaption(m));
    cmbClasses.SetListIndex(0);
    lblColours = label("Colours");
    for (const classify::BreakColours l : classify::kBreakColourLists)
        cmbColours.AddItem(classify::breakColoursCaption(l));
    cmbColours.SetListIndex(0);

    Frame17.caption = "Shape Colors";
    lblLine = label("Line");
    lblFill = label("Fill");
    lblPoint = label("Point");
    cmdLineColor = colorButton(kStartLineColor);
    cmdFillColor = colorButton(kStartFillColor);
    cmdPointColor = colorButton(kStartPointColor);

    cmdZoomFull = button("Zoom to Full Extent", kLayerButtonColor);
    cmdZoomPrev = button("Zoom to Prev. Extent", kLayerButtonColor);
    cmdZoomOut = button("Zoom Out", kLayerButtonColor);
    cmdZoomIn = button("Zoom In", kLayerButtonColor);
    cmdZoomToLayer = button("Zoom to Active Layer", kLayerButtonColor);
    cmdZoomToShape = button("Zoom to Shape", kLayerButtonColor);

    Frame7.caption = Frame11.caption = "Cursor Mode";
    const char* modeCaptions[] = {"Zoom In", "Zoom Out", "Pan", "Select", "None"};
    // The second group runs backwards: mode i sits at options i and 9 - i, so "Pan" (i = 2) is 2
    // and 7, and "None" is 4 and 5.
    for (int i = 0; i < 5; ++i) {
        optCursorMode[static_cast<std::size_t>(i)].caption = modeCaptions[i];
        optCursorMode[static_cast<std::size_t>(9 - i)].caption = modeCaptions[i];
    }
    // Options 0 and 9 are both "Zoom In", so the two groups start out showing the same mode.
    optCursorMode[0].value = optCursorMode[9].value = true;

    cmdLabel = button("Label Shapes", kLayerButtonColor);
    cmdFontColor = colorButton(kStartFontColor);
    btnClearLabels = button("Clear All Labels", kLayerButtonColor);

    // Both handlers capture this, so the form must stay at the address where it was built; a
    // copied or moved form's handlers would still call the old one.
    Map1.FileDropped = [this](const std::string& path) { Map1_FileDropped(*this, path); };
    Map1.SelectBoxFinal = [this](double l, double r, double b, double t) {
        Map1_SelectBoxFinal(*this, l, r, b, t);
    };
}

std::optional<int> ViewerForm::activeHandle() const {
    const form_kit::ListItem* item = lvLegend.selectedItem();
    if (!item) return std::nullopt;
    return item->tag;
}

// To be called after layers have left the map, since a handle the map cannot find is the sign that
// its notes are stale.
void ViewerForm::forgetRemovedLayers() {
    std::erase_if(gridLayers, [&](const auto& e) { return !Map1.layer(e.first); });
    std::erase_if(memoryLayers, [&](const auto& e) { return !Map1.layer(e.first); });
    std::erase_if(comparisonLegends, [&](const auto& e) { return !Map1.layer(e.first); });
    std::erase_if(cleanedLogNotes, [&](const auto& e) { return !Map1.layer(e.first); });
    // The record is dropped without restoring colours, as the shapes that had them are gone with
    // the layer.
    if (highlight && !Map1.layer(highlight->handle)) highlight.reset();
    // The summary stays while at least one of its layers is on the map: of layers 4, 5 and 6,
    // removing 4 and 5 keeps it and removing 6 as well clears it. The test for an empty list is
    // needed because none_of is true there and would clear a summary with no layers noted.
    if (!lastComparisonLayers.empty() &&
        std::none_of(lastComparisonLayers.begin(), lastComparisonLayers.end(),
                     [&](int h) { return Map1.layer(h); })) {
        lastComparisonLayers.clear();
        lastDifference.reset();
        lastStability.reset();
        lblComparison.caption.clear();
    }
}

std::optional<std::string> ScriptedPrompts::inputBox(const std::string& prompt, const std::string& title,
                                                     const std::string&) {
    // The prompt is recorded even when no answer is left, in which case the result is nullopt.
    promptsSeen.push_back(title + ": " + prompt);
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

void ScriptedPrompts::waitForContinue(ViewerForm& form, Frame& frame) {
    ++waits;
    int choice = -1;
    if (!continueChoices.empty()) {
        choice = continueChoices.front();
        continueChoices.pop_front();
    }
    // The frame is recognised by its address; one other than the contour frame is taken as the
    // colouring's. The choice is set before the "Continue" procedure runs, and it is -1 when none
    // was queued.
    if (&frame == &form.fraContourToUse) {
        form.cmbContourToUse.SetListIndex(choice);
        cmdContourReturn_Click(form);
    } else {
        form.cmbFieldtoUse.SetListIndex(choice);
        cmdReturn_Click(form);
    }
}

std::optional<CompareChoice> ScriptedPrompts::chooseComparison(const CompareOffer& offer) {
    compareOffers.push_back(offer);
    if (compareAnswers.empty()) return std::nullopt;
    auto a = compareAnswers.front();
    compareAnswers.pop_front();
    return a;
}

bool ScriptedPrompts::reportProgress(double) {
    ++progressReports;
    // With cancelAtReport at 3, the first two reports return true, the third and later ones false.
    // Unset, it lets each report return true.
    return !(cancelAtReport && progressReports >= *cancelAtReport);
}

}  // namespace tarvel::map_viewer
