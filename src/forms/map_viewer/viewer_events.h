#pragma once
// The map viewer's procedures, one per control event, by the event's name.
// Each runs to its end inside its event, except the two colourings, which
// wait for "Continue" through ViewerPrompts. Failures end an operation
// silently unless a message is named below; those messages are
// ViewerFailures shown by runProcedure (viewer_failure.h).
#include <string>

#include "forms/map_viewer/viewer_form.h"
#include "engine/surface/contour_job.h"

namespace tarvel::map_viewer {

// Start-up, once the window is created: width 10440, cursor mode zoom in
// with optCursorMode(0) and (9) selected, the map's two event settings on,
// tab "Zoom" shown, the legend columns "Name" and "Handle".
void Form_Load(ViewerForm& f);

// Layers and legend
void cmdAddLayer_Click(ViewerForm& f);  // "Add Shapfile"
// Adds the shapefile at `path` as the new top layer with its legend entry at
// the top and random fill and line colours. Throws ViewerFailure for a name
// not ending in "shp" and a file that fails to open.
void AddShapefileLayer(ViewerForm& f, const std::string& path);
void Map1_FileDropped(ViewerForm& f, const std::string& path);
void cmdRemoveLayer_Click(ViewerForm& f);
void cmdClearLayers_Click(ViewerForm& f);
void btnMoveLayerUp_Click(ViewerForm& f);
void btnMoveLayerDown_Click(ViewerForm& f);
// A check box of the legend changed (the window has written the new check
// state into lvLegend.items first): every layer's visibility follows its box.
void lvLegend_ItemCheck(ViewerForm& f);
// Entry `number` (1 = top) clicked: it becomes the selected entry, the
// active layer. Every layer keeps its colours and the select highlight.
void lvLegend_ItemClick(ViewerForm& f, int number);

// Grid layers, contours and saving
// "Add Grid File": a raster chosen in the open dialog (the grid filter);
// messages for a path where no file is and a grid that cannot be opened.
void cmdAddGrid_Click(ViewerForm& f);
// Adds the grid file at `path` as the new top layer, coloured by preset
// ramp 4 over its minimum and maximum with its cells without a value white,
// with its legend entry at the top. Its picture is read for each view at
// the size shown. Throws ViewerFailure for a grid that cannot be opened.
void AddGridLayer(ViewerForm& f, const std::string& path);
void chkSmoothContours_Click(ViewerForm& f);  // "Degree" and its box follow the box
// "Create Contour Map": the tab "Breaks"; for a shapefile layer the column
// list, the wait for "Continue", then the surface of the chosen column by
// the chosen method and its contours as two new layers (the surface as a
// grid layer, the contours above it), with a progress bar and Cancel.
void cmdCreateContour_Click(ViewerForm& f);
void cmdContourReturn_Click(ViewerForm& f);
// Method option i (0 .. 5) clicked: it is selected, the others not.
void Option3_Click(ViewerForm& f, int index);  // "Continue": hides fraContourToUse
// "Save Layer": the active layer written under a name from the save dialog,
// a grid layer as GeoTIFF, a shapefile layer as ESRI Shapefile; a message
// with the reason when it cannot be written.
void cmdSaveLayer_Click(ViewerForm& f);
// "Compare Layers": the layers, columns, method and grid chosen in its
// dialog (ViewerPrompts::chooseComparison) put on one grid over their
// overlap; two layers give "B − A", "B / A − 1" and with kriging
// "significant", three or more their stability, as new grid layers with a
// progress bar and Cancel. The summary goes into lblComparison and the
// saved layers' metadata; a message says why nothing was made.
void cmdCompareLayers_Click(ViewerForm& f);
// The contour frame's options, read once: the selected method (IDW1 when
// none is), the interval box's number (0: automatic), "Fill Contours", the
// passes of "Degree" when "Smooth Contours" is ticked (0 when not), and the
// numbers of "Cell Size" and "Search Radius" (0: automatic).
surface::ContourOptions contourOptions(const ViewerForm& f);
// The greyed texts of "Cell Size" and "Search Radius": the sizes an empty
// box gives for the layer's points with a number in the column (none when
// there are fewer than 3).
void showAutomaticGrid(ViewerForm& f, int handle, int column);
// A column chosen in the contour frame's list: its automatic sizes shown.
void cmbContourToUse_Click(ViewerForm& f);

// Colouring the active layer
void btnColorLayer_Click(ViewerForm& f);  // "Add Color Gradient"
// "Add Color Breaks": classes of the chosen column by the method chosen in
// cmbClasses over the range of txtBreakMin .. txtBreakMax (a box left empty,
// or still showing the bound the program wrote, shows this layer's bound;
// values beyond a typed bound go into the first or last class), shown in
// the fourteen bound boxes and applied in the colours of the break buttons.
// While "Same classes" is ticked and another layer's classes are shared,
// the layer takes those instead. Equal intervals always fill seven rows;
// the other methods may give fewer classes (fewer distinct values than
// rows, standard deviation breaks beyond the values), the rows below then
// empty and breaksNote saying why.
void cmdColorBreaks_Click(ViewerForm& f);
// "Same classes for all point layers" ticked: the active layer's classes
// and colours go to every other point layer holding a column of the same
// name (values beyond them into the end classes), and to each layer
// coloured with breaks while the tick stays; unticked, each layer is again
// classed on its own values at its next colouring.
void chkSameClasses_Click(ViewerForm& f);
// A colour list chosen in cmbColours: the break buttons take its colours.
void cmbColours_Click(ViewerForm& f);
void cmdMinColor_Click(ViewerForm& f);
void cmdMaxColor_Click(ViewerForm& f);
void cmdBreakColor_Click(ViewerForm& f, int index);
void Label19_Click(ViewerForm& f);    // empties txtGradMin
void Label18_Click(ViewerForm& f);    // empties txtGradMax
void Label37_Click(ViewerForm& f);    // empties txtBreakMin
void Label38_Click(ViewerForm& f);    // empties txtBreakMax
void cmdReturn_Click(ViewerForm& f);  // "Continue": hides fraFieldToUse
void cmdFillColor_Click(ViewerForm& f);
void cmdLineColor_Click(ViewerForm& f);
void cmdPointColor_Click(ViewerForm& f);

// Labels
void cbLayerToLabel_DropDown(ViewerForm& f);  // refill with the map's layers, bottom first
void cbFieldToUse_DropDown(ViewerForm& f);    // refill with the chosen layer's columns
void cmdFontColor_Click(ViewerForm& f);
void cmdLabel_Click(ViewerForm& f);  // "Label Shapes"
void btnClearLabels_Click(ViewerForm& f);

// Navigation and selection
void cmdZoomFull_Click(ViewerForm& f);
void cmdZoomPrev_Click(ViewerForm& f);
void cmdZoomOut_Click(ViewerForm& f);
void cmdZoomIn_Click(ViewerForm& f);
void cmdZoomToLayer_Click(ViewerForm& f);
void cmdZoomToShape_Click(ViewerForm& f);  // asks for the shape index
// Option i clicked: it is selected in its group (0 .. 4 or 5 .. 9) and sets
// the cursor mode of its caption (0 / 9 zoom in, 1 / 8 zoom out, 2 / 7 pan,
// 3 / 6 select, 4 / 5 none); the option of the same mode in the other group
// is selected too, so both groups show the mode in force.
void optCursorMode_Click(ViewerForm& f, int index);
// The select box (pixels of the map area): highlights the active layer's
// shapes that the box meets, clearing the highlight before (on any layer)
// and giving its shapes their own colours back; a click that meets no shape
// clears the highlight, a dragged box that meets none leaves it.
void Map1_SelectBoxFinal(ViewerForm& f, double left, double right, double bottom, double top);

// The number before the first " - " of a list item's text; nullopt when the
// text does not start with a whole number.
std::optional<int> itemNumber(const std::string& itemText);

}  // namespace tarvel::map_viewer
