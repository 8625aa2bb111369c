#pragma once
// A window's map control without any widget: the thin face of the map
// component that a window and its procedures talk to. It is the map's layers
// in their coordinate system (a MapLayers), shown through a Viewport, with
// the cursor mode choosing the mouse's tool (map_tools.h) and the two events
// a window hears from it (files dropped, a select box drawn).
//
// Coordinates handed to AddLabel and SelectShapes are in the layer's own
// system (map_layers.h), those of the view and the events in the map's.
// The wheel zooms about the pointer in every mode. Every zoom and pan keeps
// the extents before it for ZoomToPrev().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/map_layers.h"
#include "map/map_tools.h"
#include "map/viewport.h"

namespace tarvel::map {

class MapControl : public MapLayers {
public:
    // Pixels a window's map shows at its start size.
    static constexpr int kStartWidth = 513, kStartHeight = 457;
    // Free pixels around the extents shown by a full or layer zoom.
    static constexpr int kZoomMargin = 4;
    // Half the side of the box a click raises in select mode.
    static constexpr int kClickBoxHalf = map::kClickBoxHalf;
    // Magnification of one wheel step.
    static constexpr double kWheelStep = 1.25;
    // A press and release closer than this (pixels) is a click, not a drag.
    static constexpr int kDragThreshold = MouseDrag::kDragThreshold;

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

    // Layers (converted into the map's system, see map_layers.h). The
    // first layer added to an empty map is shown whole.
    int AddLayer(const Shapefile& shapefile, bool visible);
    int AddLayer(const RgbImage& image, bool visible);
    // An image layer read again for each view: its picture is the part of
    // the source the view shows, at the view's resolution (RefreshImages).
    int AddLayer(std::shared_ptr<const ImageSource> source, bool visible);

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

    // Mouse on the map area: the press and the moves are kept as the drag,
    // the release is handed to the cursor mode's tool.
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

    // Pixels along the bottom that a window covers with something laid over
    // the map (its status line): full, layer and shape zooms fit the extents
    // into the part above them. 0 (the default) fits the whole map.
    void SetFitBottomInset(int pixels) { fitBottomInset_ = pixels; }

private:
    // The view fitted to `e` with the zoom margin, above the bottom inset.
    void fitView(const Extents& e);

    bool dragging_ = false;
    MouseDrag drag_;
    int fitBottomInset_ = 0;
};

}  // namespace tarvel::map
