/*
 * Opens a grid file through GDAL, keeps its placement and value range, and draws its first band as
 * a picture. Open collects everything into the members and stores the handle last, so the grid
 * counts as open only once every step has worked. The drawing call that takes a largest size picks
 * the picture's dimensions and passes the whole extents to the one that takes a window. That one
 * reads north-up grids directly and leaves turned or flipped ones to rotatedImage. Both read
 * nearest cells into a buffer sized by the picture, so memory does not grow with the grid.
 */
#include "engine/surface/grid_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <gdal.h>

#include "map/gdal_session.h"
#include "engine/surface/grid_file_check.h"
#include "engine/surface/grid_range.h"
#include "map/projected_image.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

namespace {

// Blocks read for a picture or a pass over the cells stay in GDAL's cache;
// keep that cache small enough that a huge grid never fills memory.
constexpr GIntBig kCacheBytes = 64ll * 1024 * 1024;
// Only ever lowers the limit: a smaller one already set is kept. The limit is GDAL's own and
// applies to the whole process.
void boundCache() {
    if (GDALGetCacheMax64() > kCacheBytes) GDALSetCacheMax64(kCacheBytes);
}

// The box around the four corners of a grid placed by a geotransform.
map::Extents cornerBox(const double* geo, int columns, int rows) {
    // Starts inside out, so that the first corner replaces all four sides.
    map::Extents box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // All four corners are needed, because in a turned grid any of them can be the farthest in a
    // direction.
    for (const int c : {0, columns})
        for (const int r : {0, rows}) {
            const double x = geo[0] + geo[1] * c + geo[2] * r, y = geo[3] + geo[4] * c + geo[5] * r;
            box = {std::min(box.xMin, x), std::min(box.yMin, y), std::max(box.xMax, x),
                   std::max(box.yMax, y)};
        }
    return box;
}

// The range of a band of signed bytes, from GDAL's histogram, which takes
// them as signed (every cell; an estimate from overviews or a sample for a
// grid beyond 10^8 cells). False when the cells cannot be read.
bool signedRange(GDALRasterBandH band, const std::optional<double>& noData, double& low, double& high,
                 bool& any) {
    GUIntBig counts[256] = {};
    // Multiplied as doubles, since the cell count of a large grid can exceed an int.
    const bool approximate =
        static_cast<double>(GDALGetRasterBandXSize(band)) * GDALGetRasterBandYSize(band) > 1e8;
    // 256 bins over -128.5 to 127.5 are each one wide and centred on a whole number, so bin k
    // counts exactly the value k - 128: bin 0 is -128 and bin 255 is 127.
    if (GDALGetRasterHistogramEx(band, -128.5, 127.5, 256, counts, FALSE, approximate, nullptr, nullptr) !=
        CE_None)
        return false;
    any = false;
    for (int k = 0; k < 256; ++k) {
        const double v = k - 128;
        // Empty bins and the no-data value do not widen the range.
        if (counts[k] == 0 || (noData && v == *noData)) continue;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    if (!any) low = high = 0;
    return true;
}

}  // namespace

// The band belongs to the dataset and is valid only while ds is open, so the two are kept
// together.
struct GridFile::Handle {
    Dataset ds;
    GDALRasterBandH band = nullptr;
};

GridFile::GridFile() = default;
GridFile::~GridFile() = default;

std::string GridFile::Filter() {
    // Descriptions and patterns alternate, separated by "|". The extensions appear once in the
    // text shown and once in the pattern that selects files, so a new one must be added to both.
    return "Grid Files "
           "(*.tif;*.tiff;*.asc;*.grd;*.img;*.flt;*.bil;*.dem;*.nc)|*.tif;*.tiff;*.asc;*.grd;*.img;*.flt;"
           "*.bil;*.dem;*.nc|All Files (*.*)|*.*";
}

bool GridFile::IsOpen() const { return handle_ != nullptr; }

// Leaves lastError_ and lastReason_ alone, so the reason for a failed Open outlasts the cleanup.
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
    signedBytes_ = false;
}

// Closes the grid already open before trying the new one, so after a failure neither is open.
bool GridFile::Open(const std::string& path) {
    Close();
    lastError_ = NoError;
    lastReason_.clear();
    // Clears whatever Open has filled in so far, then records why. It can be called at any step
    // because the reason is held by value and does not depend on the members being cleared.
    auto fail = [&](int code, std::string reason) {
        Close();
        lastError_ = code;
        lastReason_ = std::move(reason);
        return false;
    };
    // Runs before GDAL touches the path, and passes on its own code and reason.
    if (const Outcome<Done> files = checkGridFiles(path); !files) return fail(files.code(), files.reason());
    GdalQuiet session;
    boundCache();
    auto h = std::make_unique<Handle>();
    h->ds.reset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr,
                           nullptr, nullptr));
    if (!h->ds) return fail(NotAGrid, GdalQuiet::lastMessage());
    if (GDALGetRasterCount(h->ds.get()) < 1) return fail(NotAGrid, "it holds no band of cells.");
    h->band = GDALGetRasterBand(h->ds.get(), 1);
    columns_ = GDALGetRasterXSize(h->ds.get());
    rows_ = GDALGetRasterYSize(h->ds.get());
    int hasNoData = 0;
    const double nd = GDALGetRasterNoDataValue(h->band, &hasNoData);
    // noData_ stays unset when the band declares none, so no value is then mistaken for a missing
    // cell.
    if (hasNoData) noData_ = nd;
    if (GDALGetGeoTransform(h->ds.get(), geo_) != CE_None) {
        // A file without a placement gets cells of one unit with the top-left corner at 0, 0. Rows
        // run downwards, so 3 columns by 2 rows cover x from 0 to 3 and y from -2 to 0.
        const double plain[6] = {0, 1, 0, 0, 0, -1};
        std::copy(plain, plain + 6, geo_);
    }
    if (const char* wkt = GDALGetProjectionRef(h->ds.get())) wkt_ = wkt;
    extents_ = cornerBox(geo_, columns_, rows_);
    const char* pixelType = GDALGetMetadataItem(h->band, "PIXELTYPE", "IMAGE_STRUCTURE");
    // The data type alone says unsigned byte; the metadata item marks the cells as signed, where a
    // stored 200 means -56.
    signedBytes_ =
        GDALGetRasterDataType(h->band) == GDT_Byte && pixelType && std::string(pixelType) == "SIGNEDBYTE";
    const Outcome<GridRange> range = readGridRange(h->band, columns_, rows_, noData_ ? &*noData_ : nullptr);
    if (!range) return fail(ReadFailed, range.reason());
    min_ = range->minimum;
    max_ = range->maximum;
    hasValues_ = range->hasValues;
    rangeSource_ = range->source;
    // For signed bytes the minimum, maximum and hasValues_ just set are replaced by those of the
    // histogram.
    if (signedBytes_ && !signedRange(h->band, noData_, min_, max_, hasValues_))
        return fail(ReadFailed, GdalQuiet::lastMessage());
    // Comes after the last step that can fail, so no earlier return leaves a handle behind.
    handle_ = std::move(h);
    path_ = path;
    return true;
}

// Gives the text for any code, not just the latest. The stored reason is added only when the code
// asked about is that of the last Open, so it is never attached to another error.
std::string GridFile::ErrorMsg(int code) const {
    std::string text;
    switch (code) {
        case NoError:
            return "No error.";
        case FileNotFound:
            text = "The file was not found.";
            break;
        case NotAFile:
            // A named pipe or device at the path or beside it says which.
            if (code == lastError_ && !lastReason_.empty()) return lastReason_;
            text = "The path is a folder, not a grid file.";
            break;
        case NotAGrid:
            text = "The file is not a grid in a format that can be read.";
            break;
        case ReadFailed:
            text = "The grid's cells cannot be read: the file is damaged or cut short.";
            break;
        default:
            return "Unknown error.";
    }
    if (code == lastError_ && !lastReason_.empty()) text += " (" + lastReason_ + ")";
    return text;
}

RgbImage GridFile::ToImage(const GridColorScheme& scheme, const map::Extents& window, int width,
                           int height) const {
    RgbImage image;
    // The comparisons are negated so that a window with NaN edges is refused like an empty one.
    if (!handle_ || width <= 0 || height <= 0 || !(window.xMax > window.xMin) || !(window.yMax > window.yMin))
        return image;
    // The limit is 67,108,864 pixels: 8192 by 8192 still passes. It is computed in double because
    // the int product could overflow.
    if (static_cast<double>(width) * height > 64.0 * 1024 * 1024) return image;
    image.width = width;
    image.height = height;
    image.extents = window;
    // Pixels that the grid does not cover keep this colour, and the early returns below give a
    // picture made only of it.
    image.pixels.assign(static_cast<std::size_t>(width) * height, scheme.noDataColor);
    // The window in cell units (a north-up grid), and the part of it the grid covers.
    const double cellW = geo_[1], cellH = -geo_[5];
    // Anything but an upright grid with x growing by column and y falling by row goes to the
    // slower path.
    if (geo_[2] != 0 || geo_[4] != 0 || !(cellW > 0) || !(cellH > 0))
        return rotatedImage(scheme, window, width, height);
    // Columns count from the west edge and rows from the north, so the window's top gives r0. With
    // the west edge at 100, cells of 10 and a window from 150 to 250, c0 is 5 and c1 is 15; 200
    // pixels across make 20 per column.
    const double c0 = (window.xMin - geo_[0]) / cellW, c1 = (window.xMax - geo_[0]) / cellW;
    const double r0 = (geo_[3] - window.yMax) / cellH, r1 = (geo_[3] - window.yMin) / cellH;
    const double pxPerCol = width / (c1 - c0), pxPerRow = height / (r1 - r0);
    const double cc0 = std::max(0.0, c0), cc1 = std::min<double>(columns_, c1);
    const double rr0 = std::max(0.0, r0), rr1 = std::min<double>(rows_, r1);
    if (!(cc1 > cc0) || !(rr1 > rr0)) return image;
    // Pixels whose centres fall on the grid.
    const int px0 = std::clamp(static_cast<int>(std::ceil((cc0 - c0) * pxPerCol - 0.5)), 0, width);
    // Pixel p has its centre at p + 0.5, so the first pixel at or past an edge is ceil(edge -
    // 0.5): 2 for an edge at 2.5 and 3 for one at 2.6. The end is exclusive.
    const int px1 = std::clamp(static_cast<int>(std::ceil((cc1 - c0) * pxPerCol - 0.5)), 0, width);
    const int py0 = std::clamp(static_cast<int>(std::ceil((rr0 - r0) * pxPerRow - 0.5)), 0, height);
    const int py1 = std::clamp(static_cast<int>(std::ceil((rr1 - r0) * pxPerRow - 0.5)), 0, height);
    // A sliver of grid that no pixel centre falls on draws nothing.
    if (px1 <= px0 || py1 <= py0) return image;
    const int bw = px1 - px0, bh = py1 - py0;
    // The cells under those pixels' centres, read at the pixels' resolution.
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_NearestNeighbour;
    extra.bFloatingPointWindowValidity = TRUE;
    // The exact window in fractions of a cell, which keeps each sample under its pixel when the
    // view starts partway through a cell.
    extra.dfXOff = c0 + px0 / pxPerCol;
    extra.dfYOff = r0 + py0 / pxPerRow;
    extra.dfXSize = bw / pxPerCol;
    extra.dfYSize = bh / pxPerRow;
    // The first pixel's centre is on the grid but its edge can lie up to half a pixel outside, so
    // the window is cut back to the raster. The offsets go first because the sizes are limited by
    // them.
    extra.dfXOff = std::max(0.0, extra.dfXOff);
    extra.dfYOff = std::max(0.0, extra.dfYOff);
    extra.dfXSize = std::min(extra.dfXSize, columns_ - extra.dfXOff);
    extra.dfYSize = std::min(extra.dfYSize, rows_ - extra.dfYOff);
    const int xOff = static_cast<int>(std::floor(extra.dfXOff)),
              yOff = static_cast<int>(std::floor(extra.dfYOff));
    // The whole-cell window must enclose the fractional one, stay inside the raster and hold at
    // least one cell, even when the picture shows only part of a cell.
    const int xSize =
        std::clamp(static_cast<int>(std::ceil(extra.dfXOff + extra.dfXSize)) - xOff, 1, columns_ - xOff);
    const int ySize =
        std::clamp(static_cast<int>(std::ceil(extra.dfYOff + extra.dfYSize)) - yOff, 1, rows_ - yOff);
    std::vector<double> cells(static_cast<std::size_t>(bw) * bh);
    GdalQuiet session;
    boundCache();
    // A failed read gives an empty image, not the partly prepared one.
    if (GDALRasterIOEx(handle_->band, GF_Read, xOff, yOff, xSize, ySize, cells.data(), bw, bh, GDT_Float64, 0,
                       0, &extra) != CE_None)
        return {};
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double v = cellValue(cells[static_cast<std::size_t>(y) * bw + x]);
            // NaN, infinities and the no-data value share one colour; the comparison uses the
            // value after cellValue, not the raw cell.
            const bool none = !std::isfinite(v) || (noData_ && v == *noData_);
            image.pixels[static_cast<std::size_t>(py0 + y) * width + (px0 + x)] =
                none ? scheme.noDataColor : scheme.colorOf(v);
        }
    return image;
}

// A grid whose geotransform turns or flips it: each pixel centre of the
// window taken back to its cell through the inverse geotransform, the
// cells under the window read once at about the picture's resolution.
RgbImage GridFile::rotatedImage(const GridColorScheme& scheme, const map::Extents& window, int width,
                                int height) const {
    const double det = geo_[1] * geo_[5] - geo_[2] * geo_[4];
    // A zero determinant means cells without area, for which no way back from map to cell exists.
    if (!(det != 0) || !std::isfinite(det)) return {};
    auto toCell = [&](double x, double y, double& c, double& r) {
        const double dx = x - geo_[0], dy = y - geo_[3];
        c = (geo_[5] * dx - geo_[2] * dy) / det;
        r = (geo_[1] * dy - geo_[4] * dx) / det;
    };
    const double pw = (window.xMax - window.xMin) / width, ph = (window.yMax - window.yMin) / height;
    // The mapping is affine, so the cells of the window's four corners bound those of every point
    // in it.
    double c0 = HUGE_VAL, c1 = -HUGE_VAL, r0 = HUGE_VAL, r1 = -HUGE_VAL;
    for (const double x : {window.xMin, window.xMax})
        for (const double y : {window.yMin, window.yMax}) {
            double c, r;
            toCell(x, y, c, r);
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    // Clamped while still a double, because converting one beyond the range of int is undefined.
    const int xOff = static_cast<int>(std::clamp(std::floor(c0), 0.0, static_cast<double>(columns_)));
    const int xEnd = static_cast<int>(std::clamp(std::ceil(c1), 0.0, static_cast<double>(columns_)));
    const int yOff = static_cast<int>(std::clamp(std::floor(r0), 0.0, static_cast<double>(rows_)));
    const int yEnd = static_cast<int>(std::clamp(std::ceil(r1), 0.0, static_cast<double>(rows_)));
    RgbImage image;
    image.width = width;
    image.height = height;
    image.extents = window;
    // Every pixel starts as outside, and only those that land on a cell are cleared, whether or
    // not that cell has a value.
    std::vector<char> outside(static_cast<std::size_t>(width) * height, 1);
    image.pixels.assign(outside.size(), scheme.noDataColor);
    if (xEnd > xOff && yEnd > yOff) {
        const int xSize = xEnd - xOff, ySize = yEnd - yOff;
        // Caps each side of the buffer at twice the picture's longer side: 10000 by 10000 cells
        // for a picture of 500 by 400 are read as 1000 by 1000.
        const int most = 2 * std::max(width, height);
        const int bw = std::min(xSize, most), bh = std::min(ySize, most);
        std::vector<double> cells(static_cast<std::size_t>(bw) * bh);
        GDALRasterIOExtraArg extra;
        INIT_RASTERIO_EXTRA_ARG(extra);
        extra.eResampleAlg = GRIORA_NearestNeighbour;
        GdalQuiet session;
        boundCache();
        if (GDALRasterIOEx(handle_->band, GF_Read, xOff, yOff, xSize, ySize, cells.data(), bw, bh,
                           GDT_Float64, 0, 0, &extra) != CE_None)
            return {};
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                double c, r;
                toCell(window.xMin + (px + 0.5) * pw, window.yMax - (py + 0.5) * ph, c, r);
                if (!(c >= xOff && c < xEnd && r >= yOff && r < yEnd)) continue;
                // Scales the cell position to the reduced buffer: column 7500 of 10000 falls on
                // 750 of 1000. The min keeps rounding from stepping past the last entry.
                const int bx = std::min(bw - 1, static_cast<int>((c - xOff) * bw / xSize));
                const int by = std::min(bh - 1, static_cast<int>((r - yOff) * bh / ySize));
                const double v = cellValue(cells[static_cast<std::size_t>(by) * bw + bx]);
                const bool none = !std::isfinite(v) || (noData_ && v == *noData_);
                const std::size_t at = static_cast<std::size_t>(py) * width + px;
                image.pixels[at] = none ? scheme.noDataColor : scheme.colorOf(v);
                outside[at] = 0;
            }
    }
    // Beyond the grid's own outline nothing is drawn.
    const Rgb clear = map::unusedColor(image.pixels);
    for (std::size_t i = 0; i < outside.size(); ++i)
        if (outside[i]) image.pixels[i] = clear;
    image.noDataColor = clear;
    return image;
}

RgbImage GridFile::ToImage(const GridColorScheme& scheme, int maxWidth, int maxHeight) const {
    if (!handle_ || maxWidth <= 0 || maxHeight <= 0) return {};
    // The smaller ratio keeps the proportions, and the 1.0 keeps small grids from being enlarged:
    // 4000 by 1000 cells into 800 by 600 give a scale of 0.2 and a picture of 800 by 200.
    const double scale =
        std::min({1.0, static_cast<double>(maxWidth) / columns_, static_cast<double>(maxHeight) / rows_});
    // A long thin grid can round to nothing on its short side, as 2 rows at a scale of 0.1 do, so
    // at least one pixel is kept.
    const int w = std::max(1, static_cast<int>(std::lround(columns_ * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rows_ * scale)));
    return ToImage(scheme, extents_, w, h);
}

}  // namespace tarvel::surface
