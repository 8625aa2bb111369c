/*
 * Opens a raster file through GDAL and draws windows of its first band as RGB pictures. Opening
 * reads the size, position, no-data value and value range once into members, while the cells stay
 * on disk and are read for each picture at the picture's own resolution. The handle is stored
 * last, so an open grid has passed every step, and a failed one leaves nothing but the error code
 * and reason. Drawing maps the window to cell units, finds the pixels that the grid covers and
 * colours just those.
 */
#include "surface/grid_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <cpl_conv.h>
#include <gdal.h>

#include "map_component/gdal_session.h"
#include "surface/grid_file_check.h"
#include "surface/grid_range.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

namespace {

// Blocks read for a picture or a pass over the cells stay in GDAL's cache;
// keep that cache small enough that a huge grid never fills memory.
constexpr GIntBig kCacheBytes = 64ll * 1024 * 1024;
// The limit belongs to GDAL as a whole, not to this file, so it is only ever lowered here; a
// smaller setting made elsewhere stays.
void boundCache() {
    if (GDALGetCacheMax64() > kCacheBytes) GDALSetCacheMax64(kCacheBytes);
}

}  // namespace

// The band belongs to the data set: it is not released by itself and is valid only while ds is
// open.
struct GridFile::Handle {
    Dataset ds;
    GDALRasterBandH band = nullptr;
};

GridFile::GridFile() = default;
GridFile::~GridFile() = default;

std::string GridFile::Filter() {
    return "Grid Files (*.tif;*.tiff;*.asc;*.grd;*.img;*.flt;*.bil;*.dem;*.nc)|*.tif;*.tiff;*.asc;*.grd;*.img;*.flt;"
           "*.bil;*.dem;*.nc|All Files (*.*)|*.*";
}

bool GridFile::IsOpen() const { return handle_ != nullptr; }

// Leaves lastError_ and lastReason_ alone, so ErrorMsg can still explain a failure after the grid
// is closed.
void GridFile::Close() {
    handle_.reset();
    path_.clear();
    min_ = max_ = 0;
    hasValues_ = false;
    rangeSource_ = RangeSource::AllCells;
    noData_.reset();
    columns_ = rows_ = 0;
    extents_ = {};
    wkt_.clear();
}

// The previous grid is closed before the new path is tried, so a failed open does not fall back to
// it.
bool GridFile::Open(const std::string& path) {
    Close();
    lastError_ = NoError;
    lastReason_.clear();
    // Close comes first because a late failure, such as an unreadable range, finds size, extents
    // and projection already filled in.
    auto fail = [&](int code, std::string reason) {
        Close();
        lastError_ = code;
        lastReason_ = std::move(reason);
        return false;
    };
    // Checked before GDAL touches the path, so a missing file and a folder get error codes of
    // their own instead of NotAGrid.
    if (const auto problem = checkGridFiles(path)) {
        if (problem->kind == GridFilesProblem::Missing) return fail(FileNotFound, "");
        return fail(NotAFile, problem->reason);
    }
    GdalQuiet session;
    boundCache();
    auto h = std::make_unique<Handle>();
    h->ds.reset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr));
    if (!h->ds) return fail(NotAGrid, GdalQuiet::lastMessage());
    if (GDALGetRasterCount(h->ds.get()) < 1) return fail(NotAGrid, "it holds no band of cells.");
    // GDAL numbers bands from 1; further bands are ignored.
    h->band = GDALGetRasterBand(h->ds.get(), 1);
    columns_ = GDALGetRasterXSize(h->ds.get());
    rows_ = GDALGetRasterYSize(h->ds.get());
    int hasNoData = 0;
    const double nd = GDALGetRasterNoDataValue(h->band, &hasNoData);
    // nd means something only when GDAL sets the flag, so noData_ stays empty for a grid that
    // declares none.
    if (hasNoData) noData_ = nd;
    if (GDALGetGeoTransform(h->ds.get(), geo_) != CE_None) {
        // Without a georeference a cell is one unit and y falls with the row, which keeps the grid
        // north-up for ToImage: 100 columns by 50 rows span x 0 to 100 and y -50 to 0.
        const double plain[6] = {0, 1, 0, 0, 0, -1};
        std::copy(plain, plain + 6, geo_);
    }
    if (const char* wkt = GDALGetProjectionRef(h->ds.get())) wkt_ = wkt;
    // Two opposite corners, put in order below because the cell height geo_[5] is negative for a
    // north-up grid.
    const double xs[2] = {geo_[0], geo_[0] + geo_[1] * columns_ + geo_[2] * rows_};
    const double ys[2] = {geo_[3], geo_[3] + geo_[4] * columns_ + geo_[5] * rows_};
    extents_ = {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]), std::max(ys[0], ys[1])};
    const GridRange range = readGridRange(h->band, columns_, rows_, noData_ ? &*noData_ : nullptr);
    if (range.readFailed) return fail(ReadFailed, range.failure);
    min_ = range.minimum;
    max_ = range.maximum;
    hasValues_ = range.hasValues;
    rangeSource_ = range.source;
    handle_ = std::move(h);
    path_ = path;
    return true;
}

// The stored reason is added only when the code is that of the last failure; asking about another
// code gives the general sentence alone.
std::string GridFile::ErrorMsg(int code) const {
    std::string text;
    switch (code) {
        case NoError: return "No error.";
        case FileNotFound: text = "The file was not found."; break;
        case NotAFile:
            // A named pipe or device at the path or beside it says which.
            if (code == lastError_ && !lastReason_.empty()) return lastReason_;
            text = "The path is a folder, not a grid file.";
            break;
        case NotAGrid: text = "The file is not a grid in a format that can be read."; break;
        case ReadFailed: text = "The grid's cells cannot be read: the file is damaged or cut short."; break;
        default: return "Unknown error.";
    }
    if (code == lastError_ && !lastReason_.empty()) text += " (" + lastReason_ + ")";
    return text;
}

// An invalid request, an unsupported orientation or a failed read gives an image of size 0. A
// window that misses the grid gives a full-sized image in the no-data colour.
RgbImage GridFile::ToImage(const GridColorScheme& scheme, const map::Extents& window, int width, int height) const {
    RgbImage image;
    if (!handle_ || width <= 0 || height <= 0 || !(window.xMax > window.xMin) || !(window.yMax > window.yMin))
        return image;
    // Multiplied as double, since the product of two large ints could overflow before the
    // comparison.
    if (static_cast<double>(width) * height > 64.0 * 1024 * 1024) return image;
    image.width = width;
    image.height = height;
    image.extents = window;
    // Pixels outside the grid keep this colour, because the loop at the end writes only the
    // covered rectangle.
    image.pixels.assign(static_cast<std::size_t>(width) * height, scheme.noDataColor);
    // The window in cell units (a north-up grid), and the part of it the grid covers.
    const double cellW = geo_[1], cellH = -geo_[5];
    // A south-up grid has a negative cellH here and is not drawn.
    if (!(cellW > 0) || !(cellH > 0)) return {};
    // Cell units count from the grid's top left corner, rows downwards: with an origin x of 1000
    // and 10 m cells, a window starting at 950 has c0 = -5.
    const double c0 = (window.xMin - geo_[0]) / cellW, c1 = (window.xMax - geo_[0]) / cellW;
    const double r0 = (geo_[3] - window.yMax) / cellH, r1 = (geo_[3] - window.yMin) / cellH;
    const double pxPerCol = width / (c1 - c0), pxPerRow = height / (r1 - r0);
    const double cc0 = std::max(0.0, c0), cc1 = std::min<double>(columns_, c1);
    const double rr0 = std::max(0.0, r0), rr1 = std::min<double>(rows_, r1);
    if (!(cc1 > cc0) || !(rr1 > rr0)) return image;
    // Pixels whose centres fall on the grid.
    const int px0 = std::clamp(static_cast<int>(std::ceil((cc0 - c0) * pxPerCol - 0.5)), 0, width);
    // The centre of pixel p lies at p + 0.5, so ceil(edge - 0.5) is the first pixel whose centre
    // is at or past the edge: 3.2 gives 3 and 3.7 gives 4. As an end it is exclusive.
    const int px1 = std::clamp(static_cast<int>(std::ceil((cc1 - c0) * pxPerCol - 0.5)), 0, width);
    const int py0 = std::clamp(static_cast<int>(std::ceil((rr0 - r0) * pxPerRow - 0.5)), 0, height);
    const int py1 = std::clamp(static_cast<int>(std::ceil((rr1 - r0) * pxPerRow - 0.5)), 0, height);
    // A grid narrower than a pixel can fall between two centres and leave nothing to draw.
    if (px1 <= px0 || py1 <= py0) return image;
    const int bw = px1 - px0, bh = py1 - py0;
    // The cells under those pixels' centres, read at the pixels' resolution.
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_NearestNeighbour;
    // Lets GDAL sample from the fractional window below; whole-cell offsets alone would shift the
    // picture when few cells fill many pixels.
    extra.bFloatingPointWindowValidity = TRUE;
    extra.dfXOff = c0 + px0 / pxPerCol;
    extra.dfYOff = r0 + py0 / pxPerRow;
    extra.dfXSize = bw / pxPerCol;
    extra.dfYSize = bh / pxPerRow;
    // A pixel's centre can be on the grid while its left edge is not: with c0 = -5 and 0.3 pixels
    // per cell, px0 is 1 and the offset -1.67, which becomes 0.
    extra.dfXOff = std::max(0.0, extra.dfXOff);
    extra.dfYOff = std::max(0.0, extra.dfYOff);
    extra.dfXSize = std::min(extra.dfXSize, columns_ - extra.dfXOff);
    extra.dfYSize = std::min(extra.dfYSize, rows_ - extra.dfYOff);
    // The whole-cell window has to enclose the fractional one: offset 2.4 and size 1.2 give cells
    // 2 and 3.
    const int xOff = static_cast<int>(std::floor(extra.dfXOff)), yOff = static_cast<int>(std::floor(extra.dfYOff));
    const int xSize = std::clamp(static_cast<int>(std::ceil(extra.dfXOff + extra.dfXSize)) - xOff, 1, columns_ - xOff);
    const int ySize = std::clamp(static_cast<int>(std::ceil(extra.dfYOff + extra.dfYSize)) - yOff, 1, rows_ - yOff);
    std::vector<double> cells(static_cast<std::size_t>(bw) * bh);
    GdalQuiet session;
    boundCache();
    if (GDALRasterIOEx(handle_->band, GF_Read, xOff, yOff, xSize, ySize, cells.data(), bw, bh, GDT_Float64, 0, 0,
                       &extra) != CE_None)
        return {};
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double v = cells[static_cast<std::size_t>(y) * bw + x];
            // The finite test also covers a no-data value of NaN, which would never equal v.
            const bool none = !std::isfinite(v) || (noData_ && v == *noData_);
            image.pixels[static_cast<std::size_t>(py0 + y) * width + (px0 + x)] =
                none ? scheme.noDataColor : scheme.colorOf(v);
        }
    return image;
}

RgbImage GridFile::ToImage(const GridColorScheme& scheme, int maxWidth, int maxHeight) const {
    if (!handle_ || maxWidth <= 0 || maxHeight <= 0) return {};
    // Capped at 1 so that a small grid is not enlarged: 4000 by 1000 cells in 800 by 600 pixels
    // scale by 0.2 to 800 by 200.
    const double scale = std::min({1.0, static_cast<double>(maxWidth) / columns_, static_cast<double>(maxHeight) / rows_});
    const int w = std::max(1, static_cast<int>(std::lround(columns_ * scale)));
    // A long, thin grid can round to 0 rows, which the other overload would answer with an empty
    // image.
    const int h = std::max(1, static_cast<int>(std::lround(rows_ * scale)));
    return ToImage(scheme, extents_, w, h);
}

}  // namespace tarvel::surface
