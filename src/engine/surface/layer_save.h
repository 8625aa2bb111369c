#pragma once
// "Save Layer": a grid as GeoTIFF, a vector layer as ESRI Shapefile. Each is
// written under a temporary name in the destination's folder and renamed
// into place only when complete, so a failure leaves nothing half-written
// and an existing file is replaced only by a complete one.
#include <string>

#include "engine/surface/grid.h"

namespace tarvel::surface {

// The grid with its geotransform, coordinate system, no-data value and its
// metadata (default domain); with `standardError` (of the grid's geometry)
// that as a second band, described "standard error", and the first band
// described "value". Throws std::runtime_error with a message.
void saveGridAsGeoTiff(const Grid& grid, const std::string& path, const Grid* standardError = nullptr);

// A raster file GDAL reads (the grid of a layer added from a file) copied
// as GeoTIFF with its coordinate system, no-data value and metadata.
// Throws std::runtime_error with a message.
void saveRasterAsGeoTiff(const std::string& sourcePath, const std::string& path);

// A vector data set (a shapefile on disk or in /vsimem/, or any vector file
// GDAL reads) as an ESRI Shapefile at path (.shp, with .shx, .dbf and, when
// known, .prj and .cpg). The parts are renamed into place one after another
// once all are written. Throws std::runtime_error with a message.
void saveAsShapefile(const std::string& sourcePath, const std::string& path);

}  // namespace tarvel::surface
