#pragma once
// The map's layers in one coordinate system: a MapModel that also knows the
// system the map is drawn in and keeps, for each layer in another known
// system, its shapes converted into the map's (the converted copy is what is
// drawn; GetObject() gives the file as it stands).
//
// The map's system is the first layer's; when that one is in
// longitude/latitude, the UTM zone of its centre, so that a field keeps its
// true shape. A later layer with a known system is converted into it; a
// layer without one (no .prj), or any layer while the map's system is
// unknown, is drawn as its coordinates stand. Coordinates handed to
// AddLabel and SelectShapes are in the layer's own system.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "map/map_model.h"
#include "map/projection.h"

namespace tarvel::map {

class MapLayers : public MapModel {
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

    using MapModel::AddLayer;
    // The first layer added to an empty map fixes the map's system; a layer
    // that cannot be converted is drawn as its coordinates stand
    // (LastErrorCode ProjectionFailed).
    int AddLayer(const Shapefile& shapefile, bool visible);
    // An image layer's source as the map draws it: the first layer of an
    // empty map fixes the map's system from the source's (longitude/latitude:
    // the UTM zone of its centre); a source in another known system is
    // warped into the map's (ProjectedImage); any other is drawn as its
    // coordinates stand. Call it just before adding the layer.
    std::shared_ptr<const ImageSource> InMapSystem(std::shared_ptr<const ImageSource> source);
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

    int LastErrorCode() const { return lastError_; }
    std::string ErrorMsg(int code) const;

protected:
    void fail(int code) { lastError_ = code; }

private:
    struct Conversion;  // between a converted layer's own system and the map's
    const Conversion* conversionOf(int handle) const;
    CoordinateSystem mapSystem_;
    std::vector<std::pair<int, std::shared_ptr<const Conversion>>> conversions_;
    std::vector<std::pair<int, CoordinateSystem>> drawnSystems_;
    int lastError_ = NoError;
};

}  // namespace tarvel::map
