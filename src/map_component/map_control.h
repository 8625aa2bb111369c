#pragma once
// A window's map control without any widget: the map's layers (it is a
// MapModel) with the view that shows them, the cursor mode with what the
// mouse does in each mode, the map's coordinate system, and the two events a
// window hears from it (files dropped, a select box drawn).
//
// Coordinate systems: every layer is drawn in the system of the first layer
// added; when that one is in longitude/latitude, in the UTM zone of its
// centre, so that a field keeps its true shape. A later layer with a known
// system is converted into it; a layer without one (no .prj), or any layer
// while the map's system is unknown, is drawn as its coordinates stand.
// GetObject() gives each layer's file as it stands; coordinates handed to
// AddLabel and SelectShapes are in the layer's own system, those of the
// view and the events in the map's.
//
// Mouse (pixels of the map area, y downwards):
//   zoom in   a click zooms in about the point, a dragged box zooms to it;
//   zoom out  a click zooms out about the point;
//   pan       dragging moves the map with the pointer: PanOffset() is how
//             far the drawn picture is to be moved while the drag lasts,
//             and the release moves the view once;
//   select    a dragged box (RubberBand() while dragging) raises
//             SelectBoxFinal; a click raises it with a box of a few pixels;
//   none      nothing.
// The wheel zooms about the pointer in every mode. Every zoom and pan keeps
// the extents before it for ZoomToPrev().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_component/map_model.h"
#include "map_component/projection.h"
#include "map_component/viewport.h"

namespace tarvel::map {

enum CursorMode : int { cmZoomIn = 0, cmZoomOut = 1, cmPan = 2, cmSelection = 3, cmNone = 4 };

class MapControl : public MapModel {
public:
    // LastErrorCode() values.
    enum ErrorCode : int {
        NoError = 0,
        NoSuchLayer = 1,
        NotAShapefileLayer = 2,
        NoSuchShape = 3,
        ProjectionFailed = 4,
        NotOpen = 5,
    };

    // Pixels a window's map shows at its start size.
    static constexpr int kStartWidth = 513, kStartHeight = 457;
    // Free pixels around the extents shown by a full or layer zoom.
    static constexpr int kZoomMargin = 4;
    // Half the side of the box a click raises in select mode.
    static constexpr int kClickBoxHalf = 3;
    // Magnification of one wheel step.
    static constexpr double kWheelStep = 1.25;
    // A press and release closer than this (pixels) is a click, not a drag.
    static constexpr int kDragThreshold = 3;

    explicit MapControl(int width = kStartWidth, int height = kStartHeight);

    Viewport view;
    int CursorMode = cmZoomIn;
    // The two event settings a window turns on at start-up; an event whose
    // setting is off is not raised.
    bool SendSelectBoxFinal = false;
    bool SendFileDropped = false;

    // Events. FileDropped is raised once per path dropped, in order.
    std::function<void(const std::string& path)> FileDropped;
    // The box in pixels of the map area.
    std::function<void(double left, double right, double bottom, double top)> SelectBoxFinal;

    // Layers (converted into the map's system, see above). The first layer
    // added to an empty map fixes the map's system and is shown whole.
    int AddLayer(const Shapefile& shapefile, bool visible);
    int AddLayer(const RgbImage& image, bool visible);
    // An image layer read again for each view: its picture is the part of
    // the source the view shows, at the view's resolution (RefreshImages).
    int AddLayer(std::shared_ptr<const ImageSource> source, bool visible);
    void RemoveAllLayers();
    bool RemoveLayer(int handle);
    // The system layers are drawn in; undefined when layers are drawn as
    // their coordinates stand.
    const CoordinateSystem& MapSystem() const { return mapSystem_; }
    // The system the shapes of a shapefile layer are drawn in (those of
    // DrawnObject): the map's for a layer converted into it or already in
    // it, the layer's own (its .prj) for one drawn as its coordinates stand;
    // undefined when that is not known or for no such layer.
    CoordinateSystem DrawnSystem(int handle) const;

    // Labels at a point in the layer's own coordinates.
    bool AddLabel(int handle, const std::string& text, Rgb color, double x, double y, int justification);

    // Indices of the layer's shapes whose geometry meets `rect` (corners in
    // any order, in the layer's own coordinates); false when none.
    bool SelectShapes(int handle, const Extents& rect, std::vector<long>& indices);
    // The map rectangle converted into the layer's own system (the box
    // around the converted corners and edge points).
    std::optional<Extents> MapRectToLayer(int handle, const Extents& mapRect) const;

    // View.
    Extents CurrentExtents() const { return view.VisibleExtents(); }
    void SetExtents(const Extents& e);
    void ZoomToMaxExtents();
    bool ZoomToPrev();
    void ZoomIn(double percent);   // shows (1 - percent) of the width
    void ZoomOut(double percent);  // shows (1 + percent) of the width
    bool ZoomToLayer(int handle);
    bool ZoomToShape(int handle, long shape);
    void Resize(int width, int height);
    // Reads the picture of every visible layer with an image source again
    // where the view shows another part or scale of it. Every zoom, pan and
    // resize of this control does it; code that changes `view` directly
    // calls it before drawing.
    void RefreshImages();
    void PixelToProj(double px, double py, double& x, double& y) const;
    void ProjToPixel(double x, double y, double& px, double& py) const;

    // Mouse on the map area.
    void MouseDown(double px, double py);
    void MouseMove(double px, double py);
    void MouseUp(double px, double py);
    void MouseWheel(double px, double py, int steps);  // > 0 zooms in
    // Dropping files on the map.
    void DropFiles(const std::vector<std::string>& paths);
    bool Dragging() const { return dragging_; }
    // While a drag in zoom-in or select mode lasts: the box in pixels.
    std::optional<Extents> RubberBand() const;
    // While a pan drag lasts: how far the picture is moved, in pixels.
    Point PanOffset() const;

    int LastErrorCode() const { return lastError_; }
    std::string ErrorMsg(int code) const;

private:
    struct Conversion;  // between a converted layer's own system and the map's
    void fail(int code) { lastError_ = code; }
    const Conversion* conversionOf(int handle) const;
    CoordinateSystem mapSystem_;
    std::vector<std::pair<int, std::shared_ptr<const Conversion>>> conversions_;
    std::vector<std::pair<int, CoordinateSystem>> drawnSystems_;
    bool dragging_ = false;
    Point pressAt_, pointerAt_;
    int lastError_ = NoError;
};

}  // namespace tarvel::map
