#pragma once
// The map's model without any widget: layers named by handle, drawn in order
// (last on top). A layer holds a shapefile, with its colours, per-shape
// colours and the colour scheme last applied, or an image placed on the map
// (a coloured grid). The map widgets paint it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/color.h"
#include "map/shapefile.h"

namespace tarvel::map {

// The caption the program gives the breaks of its colour schemes: "test",
// and "test0" .. "test6" for the seven breaks. A legend shows them, so they
// stay the captions they have always been.
inline constexpr char kBreakCaption[] = "test";

struct ColorBreak {
    std::string caption;
    Rgb startColor = 0;
    Rgb endColor = 0;
    double startValue = 0;
    double endValue = 0;
};

struct ColorScheme {
    int layerHandle = -1;
    int fieldIndex = -1;
    std::vector<ColorBreak> breaks;
    // Open ends: a value below every break takes the colour of the break
    // holding the smallest bound, one above every break that of the break
    // holding the largest, so a range the user typed leaves no shape out.
    bool openBelow = false, openAbove = false;
    void AddBreak(const ColorBreak& b) { breaks.push_back(b); }
};

// An RGB image placed on the map: pixels row by row, the top row first,
// spread evenly over `extents`. Pixels of the no-data colour are not drawn.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Extents extents;
    std::optional<Rgb> noDataColor;
};

// Where an image layer's picture comes from when it is read again for each
// view: a raster far larger than the screen is kept as its source, and only
// the part shown is held, at the resolution it is shown.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // The map rectangle the whole raster covers.
    virtual Extents Bounds() const = 0;
    // The map rectangle `window` drawn into width x height pixels.
    virtual RgbImage Picture(const Extents& window, int width, int height) const = 0;
    // The coordinate system of Bounds() and the windows (WKT); empty when
    // not known, and the picture is then drawn as its coordinates stand.
    virtual std::string CoordinateSystemWkt() const { return {}; }
};

// A text written on the map at a point in the map's coordinates. The
// justification code 1 centres the text on the point.
struct MapLabel {
    std::string text;
    Rgb color = 0;
    double x = 0, y = 0;
    int justification = 1;
};

struct Layer {
    int handle = -1;
    std::string name;
    bool visible = true;
    // Exactly one of the two is set: what the layer shows.
    std::shared_ptr<const Shapefile> shapefile;
    std::shared_ptr<const RgbImage> image;
    // Set for an image layer read again for each view: `image` is then the
    // picture of the part last shown, and the layer covers the source's bounds.
    std::shared_ptr<const ImageSource> imageSource;
    // The scheme of the last successful ApplyLegendColors, for a legend.
    std::optional<ColorScheme> appliedScheme;
    // Labels in the order added; every one is kept (a renderer may leave out
    // those that would overlap labels already drawn).
    std::vector<MapLabel> labels;
    // Set when `shapefile` holds the file's shapes converted into the map's
    // coordinate system: the file as it stands, in its own system. Null when
    // the layer is drawn as its coordinates stand.
    std::shared_ptr<const Shapefile> sourceShapefile;

    // The rest is a shapefile layer's.
    // A point layer paints each point in its shape's fill colour, so there
    // the fill colour and the point colour are one: writing either sets both.
    bool pointLayer = false;
    Rgb fillColor = 0;
    Rgb lineColor = 0;
    Rgb pointColor = 0;
    std::vector<Rgb> shapeFillColors;  // one per shape
    std::vector<Rgb> shapeLineColors;  // one per shape
};

class MapModel {
public:
    // Adds an opened shapefile as the new top layer; its handle, or -1 when
    // the object holds no open shapefile. Handles are never reused within a
    // model. The layer is named after the file (folder left off) and starts
    // with black lines, light pink (255, 192, 255) fills and blue points (a
    // point layer's fill colour is blue too).
    int AddLayer(const Shapefile& shapefile, bool visible);
    // As above, drawing `drawn` (the shapes of `own` in the map's coordinate
    // system) while GetObject() gives `own`.
    int AddLayer(const Shapefile& drawn, const Shapefile& own, bool visible);
    // Adds an image as the new top layer, unnamed; -1 when the image's size
    // does not match its pixels or its extents are empty.
    int AddLayer(const RgbImage& image, bool visible);
    // An image layer whose picture is read from `source` (`picture` the
    // first one); -1 as above, or without a source.
    int AddLayer(std::shared_ptr<const ImageSource> source, const RgbImage& picture, bool visible);
    // Replaces an image layer's picture; false for no such image layer or a
    // picture whose size does not match its pixels.
    bool SetLayerPicture(int handle, const RgbImage& picture);
    void RemoveAllLayers();
    bool RemoveLayer(int handle);
    int NumLayers() const;
    int LayerHandle(int position) const;  // -1 when out of range
    int LayerPosition(int handle) const;  // -1 when no such layer
    bool MoveLayerUp(int position);
    bool MoveLayerDown(int position);

    const Layer* layer(int handle) const;                         // nullptr when no such layer
    const std::vector<Layer>& layers() const { return layers_; }  // bottom first

    // The layer's shapefile as opened (in its own coordinate system);
    // nullptr for an image layer or no such layer.
    const Shapefile* GetObject(int handle) const;
    // The shapefile that is drawn, in the map's coordinate system.
    const Shapefile* DrawnObject(int handle) const;

    // Labels, in map coordinates; false when there is no such shapefile layer.
    bool AddLabel(int handle, const std::string& text, Rgb color, double x, double y, int justification);
    void ClearLabels(int handle);

    // Order, names, visibility, removal and extents treat every layer alike;
    // the colour operations below act on shapefile layers only and do
    // nothing (nullopt, false) for an image layer.
    std::string LayerName(int handle) const;
    void SetLayerName(int handle, const std::string& name);
    void SetLayerVisible(int handle, bool visible);

    // Writing a layer colour sets every shape of the layer to it.
    void SetShapeLayerFillColor(int handle, Rgb c);
    void SetShapeLayerLineColor(int handle, Rgb c);
    void SetShapeLayerPointColor(int handle, Rgb c);
    std::optional<Rgb> ShapeLayerFillColor(int handle) const;
    std::optional<Rgb> ShapeLayerLineColor(int handle) const;
    void SetShapeFillColor(int handle, long shape, Rgb c);
    void SetShapeLineColor(int handle, long shape, Rgb c);

    // Colours each shape of the scheme's layer whose numeric cell lies in a
    // break's range [start, end], graded linearly from the break's start
    // colour to its end colour; other shapes keep their colour. False when the
    // layer or the column does not exist.
    // Details: a range with start > end is [end, start], graded by the same
    // formula; t = (v - start) / (end - start), 0 when end == start; each
    // channel start + t * (end - start) rounded to nearest; the first break
    // that holds the value wins; a cell without a number is in no break. It
    // sets the shapes' fill colours (on a point layer, the points' colours).
    bool ApplyLegendColors(const ColorScheme& scheme);

    // Extents of all visible layers that hold shapes (an empty shapefile layer
    // has no place); no such layer -> all zero.
    Extents FullExtents() const;
    // A layer's extents (a shapefile's bounds, an image's extents).
    std::optional<Extents> LayerExtents(int handle) const;

    // Bumped on every change, so a view knows when to repaint.
    unsigned revision() const { return revision_; }

private:
    Layer* find(int handle);
    Layer* findShapeLayer(int handle);
    int add(Layer l);
    std::vector<Layer> layers_;
    int nextHandle_ = 0;
    unsigned revision_ = 0;
};

}  // namespace tarvel::map
