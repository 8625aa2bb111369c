#pragma once
// An image layer's source drawn in the map's coordinate system: each view's
// picture is warped from the source's picture of the part it covers, so a
// grid in another system (another UTM zone, longitude/latitude) lies where
// it belongs on the map.
#include <memory>
#include <vector>

#include "map/map_model.h"
#include "map/projection.h"

namespace tarvel::map {

// A colour that no pixel has, for the pixels of a picture not to be drawn.
Rgb unusedColor(const std::vector<Rgb>& pixels);

class ProjectedImage : public ImageSource {
public:
    // source: pictures in `own`; drawn in `map`. usable() is false when the
    // two cannot be converted or the source's outline does not convert.
    ProjectedImage(std::shared_ptr<const ImageSource> source, const CoordinateSystem& own,
                   const CoordinateSystem& map);
    bool usable() const { return usable_; }

    // The box around the source's outline in the map's system.
    Extents Bounds() const override { return bounds_; }
    // Each pixel centre of `window` taken into the source's system (exactly
    // at every 16th pixel, linearly between), coloured from the source's
    // picture of the part they cover, read at about twice this resolution;
    // pixels off the source are not drawn (noDataColor).
    RgbImage Picture(const Extents& window, int width, int height) const override;
    std::string CoordinateSystemWkt() const override { return map_.wkt(); }

private:
    std::shared_ptr<const ImageSource> source_;
    CoordinateSystem own_, map_;
    Extents bounds_;
    bool usable_ = false;
};

}  // namespace tarvel::map
