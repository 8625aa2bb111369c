/*
 * Holds a raster in memory as doubles, filled either from a computed grid or from the first band
 * of a file GDAL can open. Both sources end up with the same six-number geotransform, so point
 * lookup, bounds and cell size work alike for either, rotated rasters included.
 */
#include "engine/surface/raster_cells.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <gdal.h>

#include "map/gdal_session.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

std::optional<double> RasterCells::valueAt(double x, double y) const {
    // The inverse of the geotransform.
    const double det = geo[1] * geo[5] - geo[2] * geo[4];
    if (!(std::abs(det) > 0)) return std::nullopt;
    const double dx = x - geo[0], dy = y - geo[3];
    // With geo = {100, 10, 0, 500, 0, -10}, the point (125, 485) gives col 2.5 and row 1.5, which
    // is column 2 of row 1.
    const double col = (geo[5] * dx - geo[2] * dy) / det;
    const double row = (-geo[4] * dx + geo[1] * dy) / det;
    // The right and bottom edges are outside, and NaN coordinates fail here too. Past this test
    // the casts below round down, as both numbers are non-negative.
    if (!(col >= 0) || !(row >= 0) || !(col < columns) || !(row < rows)) return std::nullopt;
    const double v = values[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                            static_cast<std::size_t>(col)];
    // NaN needs its own test, since it never equals a no-data value, not even a NaN one.
    if (v != v || (noData && v == *noData)) return std::nullopt;
    return v;
}

map::Extents RasterCells::bounds() const {
    map::Extents e{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // All four corners are needed: under rotation any of them can be an extreme.
    for (const double c : {0.0, static_cast<double>(columns)})
        for (const double r : {0.0, static_cast<double>(rows)}) {
            const double x = geo[0] + c * geo[1] + r * geo[2], y = geo[3] + c * geo[4] + r * geo[5];
            e.xMin = std::min(e.xMin, x);
            e.xMax = std::max(e.xMax, x);
            e.yMin = std::min(e.yMin, y);
            e.yMax = std::max(e.yMax, y);
        }
    return e;
}

// The longer side of a cell; hypot keeps it right for rotated cells.
double RasterCells::cellSize() const {
    return std::max(std::hypot(geo[1], geo[4]), std::hypot(geo[2], geo[5]));
}

RasterCells cellsOfGrid(const Grid& grid) {
    RasterCells r;
    const GridGeometry& g = grid.geometry;
    r.geo[0] = g.originX;
    r.geo[1] = g.cellSize;
    r.geo[2] = 0;
    r.geo[3] = g.originY;
    r.geo[4] = 0;
    // Negative because rows run downwards from the top edge.
    r.geo[5] = -g.cellSize;
    r.columns = g.columns;
    r.rows = g.rows;
    r.values = grid.values;
    r.noData = grid.noData;
    r.coordinateSystemWkt = grid.coordinateSystemWkt;
    return r;
}

RasterCells readRasterCells(const std::string& path, double maxCells) {
    GdalQuiet session;
    const Dataset ds(GDALOpen(path.c_str(), GA_ReadOnly));
    if (!ds || GDALGetRasterCount(ds.get()) < 1)
        throw std::runtime_error("The grid " + path + " cannot be read.");
    RasterCells r;
    r.columns = GDALGetRasterXSize(ds.get());
    r.rows = GDALGetRasterYSize(ds.get());
    // Multiplied as doubles, so large dimensions cannot overflow an int, and checked before the
    // values are allocated.
    if (static_cast<double>(r.columns) * r.rows > maxCells)
        throw std::runtime_error("The grid " + path + " has too many cells to compare.");
    if (GDALGetGeoTransform(ds.get(), r.geo) != CE_None) {
        // Without a geotransform, cells become unit squares with the top left corner at (0, 0) and
        // y falling by 1 per row.
        const double unit[6] = {0, 1, 0, 0, 0, -1};
        std::copy(unit, unit + 6, r.geo);
    }
    if (const char* wkt = GDALGetProjectionRef(ds.get()); wkt) r.coordinateSystemWkt = wkt;
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    int hasNoData = 0;
    const double nd = GDALGetRasterNoDataValue(band, &hasNoData);
    // The returned number counts only when the flag says that the band defines one.
    if (hasNoData) r.noData = nd;
    r.values.resize(static_cast<std::size_t>(r.columns) * static_cast<std::size_t>(r.rows));
    if (GDALRasterIO(band, GF_Read, 0, 0, r.columns, r.rows, r.values.data(), r.columns, r.rows, GDT_Float64,
                     0, 0) != CE_None)
        throw std::runtime_error("The grid " + path + " cannot be read: " + GdalQuiet::lastMessage());
    return r;
}

}  // namespace tarvel::surface
