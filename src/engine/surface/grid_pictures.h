#pragma once
// A grid file as the source of a map layer's picture: each view reads the
// part it shows at the size it shows it, so a grid of tens of millions of
// cells is never held whole.
#include <memory>

#include "map/map_model.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/grid_file.h"

namespace tarvel::surface {

class GridPictures : public map::ImageSource {
public:
    GridPictures(std::shared_ptr<const GridFile> grid, GridColorScheme scheme)
        : grid_(std::move(grid)), scheme_(std::move(scheme)) {}
    map::Extents Bounds() const override { return grid_->Extents(); }
    map::RgbImage Picture(const map::Extents& window, int width, int height) const override {
        return grid_->ToImage(scheme_, window, width, height);
    }
    std::string CoordinateSystemWkt() const override { return grid_->CoordinateSystemWkt(); }
    const GridFile& grid() const { return *grid_; }
    const GridColorScheme& scheme() const { return scheme_; }

private:
    std::shared_ptr<const GridFile> grid_;
    GridColorScheme scheme_;
};

}  // namespace tarvel::surface
