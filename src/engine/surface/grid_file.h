#pragma once
// A raster file on disk opened as a grid layer: any raster GDAL reads
// (GeoTIFF, ASCII grid, ...). Opening reads the cells once for the minimum
// and maximum (a grid of more than 10^8 cells: its kept statistics, an
// overview or a sample, see grid_range.h); pictures are read from the file
// at the size they are shown, so a grid far larger than the screen is never
// held whole in memory.
#include <memory>
#include <optional>
#include <string>

#include "map/shapefile.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/grid_image.h"
#include "engine/surface/grid_range.h"

namespace tarvel::surface {

class GridFile {
public:
    // LastErrorCode() values.
    enum ErrorCode : int {
        NoError = 0,
        FileNotFound = 1,  // nothing at the path
        NotAFile = 2,      // the path is a folder, or it or a file beside it a pipe, device or socket
        NotAGrid = 3,      // not in a raster format that can be read (or no band)
        ReadFailed = 4,    // the cells cannot be read: truncated or damaged
    };

    GridFile();
    ~GridFile();
    GridFile(const GridFile&) = delete;
    GridFile& operator=(const GridFile&) = delete;

    // Open-dialog filter text, "description|pattern" pairs.
    static std::string Filter();

    // True on success; on failure the object is closed and LastErrorCode()
    // and ErrorMsg() tell why. Band 1 is the grid.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    const std::string& Path() const { return path_; }
    int LastErrorCode() const { return lastError_; }
    // The text for an error code, in the user's words; for the last error
    // with GDAL's own reason after it.
    std::string ErrorMsg(int code) const;

    // The smallest and largest value of the cells with one (both 0 when no
    // cell has a value).
    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    bool HasValues() const { return hasValues_; }
    // Where the minimum and maximum come from: every cell, or for a huge grid
    // the file's statistics, an overview or a sample (then they may lie
    // inside the true range).
    RangeSource RangeFrom() const { return rangeSource_; }
    std::optional<double> NoData() const { return noData_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // The box around the area the grid covers, in its coordinate system (cell
    // units from the top-left when the file has no georeference); for a
    // rotated grid the box around its four corners.
    map::Extents Extents() const { return extents_; }
    const std::string& CoordinateSystemWkt() const { return wkt_; }

    // The grid coloured by the scheme: the map area `window` drawn into
    // width x height pixels, read at that resolution (nearest cell), the
    // image's extents that window; cells without a value get the scheme's
    // no-data colour, and so do pixels outside a north-up grid. A rotated or
    // south-up grid is drawn as its geotransform places it, the pixels
    // outside it in a colour of their own that the image names as not drawn
    // (noDataColor). An empty image when the grid is not open, the size is
    // not positive or the cells cannot be read.
    RgbImage ToImage(const GridColorScheme& scheme, const map::Extents& window, int width, int height) const;
    // The whole grid at most maxWidth x maxHeight pixels, its shape kept.
    RgbImage ToImage(const GridColorScheme& scheme, int maxWidth, int maxHeight) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string path_;
    int lastError_ = NoError;
    std::string lastReason_;
    double min_ = 0, max_ = 0;
    bool hasValues_ = false;
    RangeSource rangeSource_ = RangeSource::AllCells;
    std::optional<double> noData_;
    int columns_ = 0, rows_ = 0;
    double geo_[6] = {0, 1, 0, 0, 0, -1};
    // A band of bytes marked as signed (GDAL's PIXELTYPE=SIGNEDBYTE): read
    // as 0 .. 255, a value above 127 is that minus 256.
    bool signedBytes_ = false;
    double cellValue(double read) const { return signedBytes_ && read > 127 ? read - 256 : read; }
    RgbImage rotatedImage(const GridColorScheme& scheme, const map::Extents& window, int width,
                          int height) const;
    map::Extents extents_;
    std::string wkt_;
};

}  // namespace tarvel::surface
