#pragma once
// The status line along the bottom of the viewer's map: where the pointer is
// (in the map's coordinate system and in longitude/latitude), the map's
// scale 1:N on the screen, the map's coordinate system, and the value of the
// column last coloured or labelled at the shape nearest the pointer. And
// the one-line hints that say why an operation had nothing to act on.
#include <functional>
#include <memory>
#include <string>

#include "forms/map_viewer/nearest_point.h"
#include "map/viewport.h"

namespace tarvel::map {
class Shapefile;
class LonLatConverter;
}  // namespace tarvel::map

namespace tarvel::map_viewer {

class ViewerForm;

// The scale of the map on a screen of `dpi` dots per inch: N of 1:N,
// rounded to three significant digits; 0 when unknown.
double mapScaleDenominator(const ViewerForm& f, double dpi);
// The same for any view of a map whose unit is `metresPerUnit` metres, the
// status line's "1:N" text, and the scale a view at least this small
// shows its status line as: N rounded up at its third significant digit.
double scaleDenominator(const map::Viewport& view, double metresPerUnit, double dpi);
std::string scaleText(double denominator);
double roundScaleUp(double denominator);

// Reads the map under the pointer. Keeps, between calls, what is costly to
// make: the index of the points of the layer whose values it shows, and the
// conversion into longitude/latitude.
class PointerReadout {
public:
    PointerReadout();
    ~PointerReadout();
    // "x 512301.22  y 5402331.80 | 11.163602° E 48.772301° N | 1:2480 |
    // EPSG:32632 WGS 84 / UTM zone 32N | YLD_VOL_DR = 231.5" for the pointer
    // at pixel (px, py) of the map; the parts that are not known are left out.
    std::string text(const ViewerForm& f, double px, double py, double dpi);
    // The parts without a pointer: scale and coordinate system.
    std::string withoutPointer(const ViewerForm& f, double dpi);
    // The value part alone ("YLD_VOL_DR = 231.5"), empty when no shape is near.
    std::string valueAt(const ViewerForm& f, double px, double py);

private:
    std::string systemPart(const ViewerForm& f);
    // The points indexed, kept alive as long as the index refers to them.
    std::shared_ptr<const map::Shapefile> indexed_;
    NearestPointIndex index_;
    std::unique_ptr<map::LonLatConverter> lonLat_;
    std::string lonLatSystem_;  // the WKT lonLat_ converts from
};

// How near (in pixels) a shape must be to the pointer for its value to be shown.
inline constexpr double kValueReach = 8;

// What an operation needs to act.
enum class Needs { Nothing, ActiveLayer };

// Runs `operation` on the form and sets lblStatusHint: "Select a layer in
// the legend first." when it needs the active layer and there is none;
// "<name> lies outside the view: Zoom to Full Extent shows it." when it
// added a layer the view does not show; the breaks' note when "Add Color
// Breaks" made fewer classes than rows; empty otherwise. Notes the column a
// colouring or labelling used as statusColumn.
void runWithHints(ViewerForm& f, Needs needs, const std::function<void()>& operation);

inline constexpr const char* kSelectLayerHint = "Select a layer in the legend first.";

}  // namespace tarvel::map_viewer
