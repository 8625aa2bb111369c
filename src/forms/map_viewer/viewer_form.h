#pragma once
// The map viewer window (frmShapeMap) as data: every control under its window
// name, the map control Map1 with its view, and the dialogs and waits it
// reaches through interfaces. The viewer's procedures (viewer_events.h) work
// on this object; the Qt window binds a widget to each control, forwards each
// event to its procedure and shows the form again after it.
//
// Array controls are indexed as in the window: cmdBreakColor[i],
// txtBreakColorLow[i], txtBreakColorHigh[i] for the break rows i = 0 .. 6,
// optCursorMode[i] for i = 0 .. 9 (0 .. 4 in Frame7, 5 .. 9 in Frame11).
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/classify/break_colours.h"
#include "forms/form_kit/controls.h"
#include "forms/map_viewer/compare_captions.h"
#include "forms/map_viewer/compare_choice.h"
#include "forms/map_viewer/page_choice.h"
#include "forms/form_kit/dialogs.h"
#include "map/map_control.h"
#include "engine/surface/compare_layers.h"
#include "engine/surface/grid.h"
#include "engine/surface/grid_file.h"
#include "engine/surface/memory_files.h"

namespace tarvel::map_viewer {

using form_kit::CheckBox;
using form_kit::ComboBox;
using form_kit::CommandButton;
using form_kit::Dialogs;
using form_kit::Frame;
using form_kit::kAppTitle;
using form_kit::Label;
using form_kit::ListView;
using form_kit::OptionButton;
using form_kit::TabStrip;
using form_kit::TextBox;

class ViewerForm;

// The icon of a message box: the critical-error icon, or none.
enum class MessageIcon { None, Critical };

// What the viewer asks of its window beyond the common dialogs: a text-input
// box, and waiting for a choice frame's "Continue". The window answers with a
// nested event loop; tests and the batch command with a script.
class ViewerPrompts {
public:
    virtual ~ViewerPrompts() = default;
    // A text-input box; nullopt when cancelled.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // Returns once the frame's "Continue" has hidden `frame` again
    // (continuePressed) or the window goes away. Events keep being handled
    // meanwhile, so waits may nest: the most recently started returns
    // first. The form must outlive every wait (a closing window hides the
    // frame and lets the waits return before the form is destroyed).
    virtual void waitForContinue(ViewerForm& form, Frame& frame) = 0;
    // "Continue" has hidden `frame`: every wait on it is to return. A
    // script's waits press "Continue" themselves and need nothing here.
    virtual void continuePressed(Frame& frame) { (void)frame; }
    // A message box with its icon. By default the common dialogs' message
    // box, which has none; a window shows the icon by overriding this.
    virtual void message(Dialogs& dialogs, const std::string& text, MessageIcon icon) {
        (void)icon;
        dialogs.message(text);
    }
    // A progress bar with Cancel while a long operation works: shown by
    // beginProgress, moved by reportProgress (the share done, 0 to 1; false
    // once the user pressed Cancel), hidden by endProgress. The window keeps
    // repainting meanwhile. By default nothing is shown and nothing cancels.
    virtual void beginProgress(const std::string& text) { (void)text; }
    virtual bool reportProgress(double done) {
        (void)done;
        return true;
    }
    virtual void endProgress() {}
    // "Compare Layers": the layers, columns, method and grid chosen from
    // the offer; nullopt when cancelled. By default nothing is chosen.
    virtual std::optional<CompareChoice> chooseComparison(const CompareOffer& offer) {
        (void)offer;
        return std::nullopt;
    }
    // "Export Map": the page chosen, starting from `offered`; nullopt when
    // cancelled. By default the page offered.
    virtual std::optional<PageChoice> choosePage(const PageChoice& offered) { return offered; }
};

// Scripted answers. inputAnswers as ScriptedDialogs' queues (empty =
// cancelled). Each wait takes the next of continueChoices: the list index
// chosen in the frame's list (cmbFieldtoUse or cmbContourToUse; -1 = none),
// then presses the frame's "Continue"; with the queue empty it presses
// "Continue" with nothing chosen. Progress: with cancelAtReport set, the
// report of that number (1 = the first) answers Cancel.
class ScriptedPrompts : public ViewerPrompts {
public:
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<int> continueChoices;
    std::vector<std::string> promptsSeen;   // "title: prompt" of each input box
    std::vector<MessageIcon> messageIcons;  // of each message shown, in order
    int waits = 0;
    std::optional<int> cancelAtReport;
    std::vector<std::string> progressShown;  // the text of each progress bar begun
    int progressReports = 0;
    int progressOpen = 0;  // begun and not yet ended

    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void waitForContinue(ViewerForm& form, Frame& frame) override;
    void message(Dialogs& dialogs, const std::string& text, MessageIcon icon) override {
        messageIcons.push_back(icon);
        dialogs.message(text);
    }
    void beginProgress(const std::string& text) override {
        progressShown.push_back(text);
        ++progressOpen;
    }
    bool reportProgress(double done) override;
    void endProgress() override { --progressOpen; }
    // Each "Compare Layers" takes the next answer (none left: cancelled).
    std::deque<std::optional<CompareChoice>> compareAnswers;
    std::vector<CompareOffer> compareOffers;  // each offer made, in order
    std::optional<CompareChoice> chooseComparison(const CompareOffer& offer) override;
};

// What the viewer keeps of a grid layer beside the map's picture of it: the
// grid itself, for its range and for "Save Layer".
struct GridLayer {
    std::shared_ptr<const surface::GridFile> file;  // a layer added from a file
    std::shared_ptr<const surface::Grid> surface;   // a surface made by "Create Contour Map"
    double minimum = 0, maximum = 0;
    int columns = 0, rows = 0;
    // A kriged comparison layer's standard errors: saved as the second band.
    std::shared_ptr<const surface::Grid> standardError{};
};

// Window size in twips: as laid out, and the width set at start-up.
inline constexpr int kLayoutWidth = 14520, kLayoutHeight = 9015, kStartWidth = 10440;

// Colours of the viewer's buttons as laid out.
inline constexpr Rgb kLayerButtonColor = rgb(221, 221, 255);
inline constexpr Rgb kLayerFrameColor = rgb(221, 221, 255);
inline constexpr Rgb kGradientFrameColor = rgb(224, 224, 224);
inline constexpr Rgb kStartGradMinColor = rgb(255, 255, 0);
inline constexpr Rgb kStartGradMaxColor = rgb(0, 64, 0);
inline constexpr std::array<Rgb, 7> kStartBreakColors = classify::kDefaultBreakColours;
inline constexpr Rgb kStartLineColor = rgb(0, 0, 0);
inline constexpr Rgb kStartFillColor = rgb(255, 192, 255);
inline constexpr Rgb kStartPointColor = rgb(0, 0, 255);
inline constexpr Rgb kStartFontColor = rgb(0, 0, 0);
// The preset ramp every grid layer is coloured with ("Yield").
inline constexpr int kGridRamp = 4;
// The select highlight: yellow fill, red outline.
inline constexpr Rgb kHighlightFill = 65535;
inline constexpr Rgb kHighlightLine = 255;

class ViewerForm {
public:
    // Controls take their layout values; Form_Load (viewer_events.h) is the
    // start-up the window runs once it is created.
    ViewerForm(Dialogs& dialogs, ViewerPrompts& prompts);
    ViewerForm(const ViewerForm&) = delete;  // Map1's events point at this form
    ViewerForm& operator=(const ViewerForm&) = delete;

    Dialogs& dialogs;
    ViewerPrompts& prompts;

    std::string caption = kAppTitle;
    int width = kLayoutWidth;  // twips
    int height = kLayoutHeight;

    // Map area
    Frame fraMaps;
    ListView lvLegend;  // columns "Name", "Handle"; sub-item 0 = handle; tag = handle
    map::MapControl Map1;
    TabStrip SSTab3;  // "Zoom", "Cursor", "Breaks"

    // Column choice frame, over the map
    Frame fraFieldToUse;
    Label Label39;  // "Select Field to be Colored"
    ComboBox cmbFieldtoUse;
    CommandButton cmdReturn;  // "Continue"
    // Contour options frame, over the map
    Frame fraContourToUse;
    Frame Frame8;
    Label Label40;               // "Select Field to be Contoured"
    ComboBox cmbContourToUse;    // "column - field name", no typing
    Label Label41;               // "Contour Interval"
    TextBox txtContourInterval;  // "1"
    Frame Frame4;
    CheckBox chkFilledContours;  // "Fill Contours"
    Frame Frame2;
    CheckBox chkSmoothContours;  // "Smooth Contours"
    Label lblSmooth;             // "Degree", disabled at first
    TextBox txtSmooth;           // "2", disabled at first
    Frame Frame1;
    // "IDW1", "CFWAI", "Ord. Kriging", "IDW2", "CFWPAI", "Nat. Neighbor.";
    // each with its method's full name as its tip.
    std::array<OptionButton, 6> Option3;
    // The surface's grid in metres; an empty box takes the size chosen from
    // the points, which the box shows greyed.
    Frame fraGridOptions;
    Label lblCellSize;               // "Cell Size"
    TextBox txtCellSize;             // empty
    Label lblSearchRadius;           // "Search Radius"
    TextBox txtSearchRadius;         // empty
    Label lblGridMetres;             // "metres"
    CommandButton cmdContourReturn;  // "Continue"

    // Layer buttons
    Frame fraMapL;
    CommandButton cmdAddLayer;       // "Add Shapfile", spelt as the window has always shown it
    CommandButton cmdAddGrid;        // "Add Grid File"
    CommandButton cmdClearLayers;    // "Clear All Layers"
    CommandButton cmdRemoveLayer;    // "Remove Layer"
    CommandButton btnMoveLayerUp;    // "Move Up"
    CommandButton btnMoveLayerDown;  // "Move Down"
    CommandButton cmdColorBreaks;    // "Add Color Breaks"
    CommandButton cmdCreateContour;  // "Create Contour Map"
    Frame Frame12;
    CommandButton cmdSaveLayer;      // "Save Layer", in Frame12
    CommandButton cmdCompareLayers;  // "Compare Layers", in Frame12

    // Gradient
    Frame fraColorGradient;
    CommandButton btnColorLayer;  // "Add Color Gradient"
    Label Label19, Label18;       // "Min.", "Max." (a click empties the box beside)
    TextBox txtGradMin, txtGradMax;
    CommandButton cmdMinColor, cmdMaxColor;

    // Breaks (tab "Breaks")
    std::array<CommandButton, 7> cmdBreakColor;
    std::array<TextBox, 7> txtBreakColorLow, txtBreakColorHigh;
    Frame Frame18;
    Label Label37, Label38;  // "Minimum", "Maximum"
    TextBox txtBreakMin, txtBreakMax;
    // How "Add Color Breaks" classifies and which colours its rows take:
    // fixed lists beside the layer buttons (the tab holds no free room).
    Frame fraClasses;
    Label lblClasses;     // "Classes"
    ComboBox cmbClasses;  // the methods' captions; "Equal Interval" at first
    Label lblColours;     // "Colours"
    ComboBox cmbColours;  // the colour lists' captions; "Default" at first
    // What the last "Add Color Breaks" has to tell beside its classes (fewer
    // classes than rows), for the status line; empty when nothing.
    std::string breaksNote;
    // The texts the program itself last wrote into the four range boxes
    // (the bounds of the layer it coloured): a box still showing one is not
    // a bound the user typed, so the next colouring takes its own layer's.
    struct WrittenBounds {
        std::string gradMin, gradMax, breakMin, breakMax;
    } writtenBounds;
    // "Same classes for all point layers": while ticked, the classes and
    // colours of one layer (`sharedClasses`, its scheme as applied) are
    // given to every other point layer coloured with breaks, and to all of
    // them on ticking; the legend lists them once, under that layer.
    CheckBox chkSameClasses{"Same classes for all point layers", 0};
    struct SharedClasses {
        int handle = -1;     // the layer whose classes are shared
        std::string column;  // the name of its coloured column
        map::ColorScheme scheme;
    };
    std::optional<SharedClasses> sharedClasses;

    // Shape colours (tab "Zoom")
    Frame Frame17;                     // "Shape Colors"
    Label lblLine, lblFill, lblPoint;  // "Line", "Fill", "Point"
    CommandButton cmdLineColor, cmdFillColor, cmdPointColor;

    // Zoom buttons (tab "Zoom")
    Frame Frame10;
    CommandButton cmdZoomFull;     // "Zoom to Full Extent"
    CommandButton cmdZoomPrev;     // "Zoom to Prev. Extent"
    CommandButton cmdZoomOut;      // "Zoom Out"
    CommandButton cmdZoomIn;       // "Zoom In"
    CommandButton cmdZoomToLayer;  // "Zoom to Active Layer"
    CommandButton cmdZoomToShape;  // "Zoom to Shape"

    // Cursor modes and labels (tab "Cursor")
    Frame Frame7, Frame11;  // both "Cursor Mode"; Frame7 lies below the tab's visible part
    std::array<OptionButton, 10> optCursorMode;
    CommandButton cmdLabel;        // "Label Shapes"
    CommandButton cmdFontColor;    // the label colour
    ComboBox cbLayerToLabel;       // "handle - name"
    ComboBox cbFieldToUse;         // "column - field name"
    CommandButton btnClearLabels;  // "Clear All Labels"

    // The active layer: the tag of the legend's selected entry.
    std::optional<int> activeHandle() const;

    // Grid layers by handle, and the in-memory files of the contour layers,
    // which live as long as their layer. Entries of removed layers are
    // dropped by the layer procedures.
    std::map<int, GridLayer> gridLayers;
    std::map<int, surface::MemoryShapefile> memoryLayers;
    // Drops the entries above whose layer is no longer on the map.
    void forgetRemovedLayers();

    // The select highlight: the shapes of one layer shown in the highlight
    // colours, with the colours they had before, which clearing it restores.
    struct Highlight {
        int handle = -1;
        std::vector<long> shapes;
        std::vector<Rgb> fill, line;  // the shapes' own colours
    };
    std::optional<Highlight> highlight;

    // Beyond the layout: "Export Map" beside "Save Layer", the switches of
    // the map's scale bar and north arrow, and the status line along the
    // bottom of the map with its one-line hint.
    CommandButton cmdExportMap{"Export Map", true, true, kLayerButtonColor};  // in Frame12
    CheckBox chkScaleBar{"Scale Bar", 1};
    CheckBox chkNorthArrow{"North Arrow", 1};
    // The page the last "Export Map" was laid out on, offered again next time.
    PageChoice exportPage;
    Label lblStatusHint;  // what the last operation found nothing to act on; empty when it did
    // The column whose value the status line shows under the pointer: the
    // one last coloured or labelled, on its layer.
    struct ValueColumn {
        int handle = -1;
        int column = -1;
    };
    std::optional<ValueColumn> statusColumn;

    // The last comparison: its summary as the status text shows it, and in
    // numbers; the CV threshold its dialog offers next time (the method and
    // grid are the contour frame's).
    Label lblComparison;
    // The rows of each comparison layer's legend, by handle: its ramp's
    // values or its classes, each with its colour.
    std::map<int, std::vector<ComparisonLegendRow>> comparisonLegends;
    std::optional<surface::DifferenceSummary> lastDifference;
    std::optional<surface::StabilitySummary> lastStability;
    // The layers the last comparison added: once none of them is left, its
    // summary goes too (it would describe layers no longer on the map).
    std::vector<int> lastComparisonLayers;
    std::string compareColourRange;  // "Colour range ±" of B − A; empty: the 98th percentile
    std::string compareCvThreshold = "30";
    std::string compareBlockSize;  // the dialog's "Block Size": empty, the cell
    // The unit of the compared columns when the user gave it (tarvel-map
    // --yield-unit); empty: the one their names carry, if any.
    std::string compareYieldUnit;
    // By layer handle, the factor a compared column's values are multiplied
    // by as the comparison reads them (tarvel-map --convert-yield); a layer
    // not named keeps its values.
    std::map<int, double> compareYieldFactors;

    // A cleaned log (map/cleaned_log.h) is added as its kept records unless
    // allRecords is set (tarvel-map --all-records); what adding it said
    // ("a_clean.shp is a cleaned log: ...") by the layer's handle.
    bool allRecords = false;
    std::map<int, std::string> cleanedLogNotes;
};

}  // namespace tarvel::map_viewer
