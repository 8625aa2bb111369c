// Grid layers: "Add Grid File" and "Save Layer".
#include <filesystem>

#include "forms/map_viewer/viewer_events.h"
#include "forms/map_viewer/viewer_failure.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/grid_pictures.h"
#include "engine/surface/layer_save.h"
#include "map/projection.h"
#include "map/vector_source.h"
#include "map/vector_write.h"

namespace tarvel::map_viewer {

void cmdAddGrid_Click(ViewerForm& f) {
    runProcedure(f, [&f] {
        const std::optional<std::string> path = f.dialogs.openFile(surface::GridFile::Filter());
        if (!path) return;
        // With an error code exists does not throw: a path that cannot be examined gives false and
        // is reported as not found.
        std::error_code ec;
        if (!std::filesystem::exists(*path, ec))
            throw ViewerFailure("The file, " + *path + " was not found.", MessageIcon::Critical);
        AddGridLayer(f, *path);
    });
}

// Opens the grid file and shows it as a new layer with its legend entry. The layer's pictures and
// the gridLayers entry are given the same grid object. A file that cannot be opened is thrown as
// ViewerFailure, which cmdAddGrid_Click leaves to runProcedure.
void AddGridLayer(ViewerForm& f, const std::string& path) {
    auto grid = std::make_shared<surface::GridFile>();
    if (!grid->Open(path))
        throw ViewerFailure("Cannot open gridfile (" + path + ") " + grid->ErrorMsg(grid->LastErrorCode()),
                            MessageIcon::None);
    const surface::GridColorScheme scheme = surface::presetRamp(kGridRamp, grid->Minimum(), grid->Maximum());
    const int handle = f.Map1.AddLayer(std::make_shared<const surface::GridPictures>(grid, scheme), true);
    if (handle < 0) return;
    try {
        f.Map1.SetLayerName(handle, std::filesystem::path(grid->Path()).filename().string());
        // The file is set and the surface null, which is how saving and comparing know to read the
        // cells from the file's path.
        f.gridLayers[handle] =
            GridLayer{grid, nullptr, grid->Minimum(), grid->Maximum(), grid->Columns(), grid->Rows()};
        f.lvLegend.Insert(1, {f.Map1.LayerName(handle), {std::to_string(handle)}, handle, true});
    } catch (...) {
        // No layer without its legend entry.
        f.Map1.RemoveLayer(handle);
        f.forgetRemovedLayers();
        throw;
    }
}

namespace {

// A shapefile's copy as a shapefile as before; any other source, or any
// other ending, written from the layer as read, by the ending.
void saveVectorLayer(const map::Shapefile& layer, const std::string& path) {
    // Checked before anything is written, since the output could otherwise replace the file the
    // layer came from.
    if (const std::string why = map::outputOverwritesInput(layer.Path(), path); !why.empty())
        throw std::runtime_error(why);
    // A shapefile saved as out.csv is written from the layer, but with an ending of none of these
    // three formats it is copied from its path. A GeoJSON source saved as out.shp is written from
    // the layer.
    if (map::isShapefilePath(layer.Path()) && map::vectorFormatOf(path) != map::VectorFormat::GeoPackage &&
        map::vectorFormatOf(path) != map::VectorFormat::GeoJson &&
        map::vectorFormatOf(path) != map::VectorFormat::Csv) {
        surface::saveAsShapefile(layer.Path(), path);
        return;
    }
    const Outcome<Done> written =
        map::writePointLayer(layer, {}, map::CoordinateSystem::ofVectorFile(layer.Path()).wkt(), path);
    // writePointLayer returns its failure; thrown here, it reaches the handler in
    // cmdSaveLayer_Click like the other errors.
    if (!written) throw std::runtime_error(written.reason());
}

}  // namespace

void cmdSaveLayer_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h || !f.Map1.layer(*h)) return;
    const auto grid = f.gridLayers.find(*h);
    const map::Shapefile* sf = f.Map1.GetObject(*h);
    // A layer that is neither a grid nor a shapefile, such as a picture, ends here before a dialog
    // opens.
    if (grid == f.gridLayers.end() && !sf) return;
    const std::optional<std::string> path =
        f.dialogs.saveFile(grid != f.gridLayers.end() ? "GeoTIFF (*.tif)|*.tif" : map::writableFilter());
    if (!path || path->empty()) return;
    runProcedure(f, [&] {
        // The writer's reason, whatever it is, is the message.
        try {
            // The surface is tested before the file is used, because a grid made in the viewer has
            // no file. Its standard error goes along, as a null pointer when the layer has none.
            if (grid == f.gridLayers.end()) saveVectorLayer(*sf, *path);
            else if (grid->second.surface)
                surface::saveGridAsGeoTiff(*grid->second.surface, *path, grid->second.standardError.get());
            else surface::saveRasterAsGeoTiff(grid->second.file->Path(), *path);
        } catch (const std::exception& e) {
            throw ViewerFailure(e.what(), MessageIcon::None);
        }
    });
}

}  // namespace tarvel::map_viewer
