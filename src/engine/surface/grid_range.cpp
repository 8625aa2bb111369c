#include "engine/surface/grid_range.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cpl_error.h>

namespace tarvel::surface {

namespace {

// Rows read at a time when passing over all cells.
constexpr std::size_t kChunkCells = 1 << 20;

struct RangeScan {
    const double* noData;
    double minimum = 0, maximum = 0;
    bool hasValues = false;
    void add(const double* v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!std::isfinite(v[i]) || (noData && v[i] == *noData)) continue;
            if (!hasValues) minimum = maximum = v[i];
            hasValues = true;
            minimum = std::min(minimum, v[i]);
            maximum = std::max(maximum, v[i]);
        }
    }
};

using Range = Outcome<GridRange>;

Range failed() { return Range::failure(CPLGetLastErrorMsg()); }

// Every cell of the band, a few rows at a time.
Range allCells(GDALRasterBandH band, int columns, int rows, const double* noData, RangeSource source) {
    RangeScan scan{noData};
    const int chunkRows =
        std::max(1, static_cast<int>(kChunkCells / static_cast<std::size_t>(std::max(1, columns))));
    std::vector<double> buffer(static_cast<std::size_t>(chunkRows) * static_cast<std::size_t>(columns));
    for (int row = 0; row < rows; row += chunkRows) {
        const int n = std::min(chunkRows, rows - row);
        if (GDALRasterIO(band, GF_Read, 0, row, columns, n, buffer.data(), columns, n, GDT_Float64, 0, 0) !=
            CE_None)
            return failed();
        scan.add(buffer.data(), static_cast<std::size_t>(n) * static_cast<std::size_t>(columns));
    }
    return Range::success({scan.minimum, scan.maximum, scan.hasValues, source});
}

// Whole blocks spread evenly over the band, at most kSampleCells cells (at
// least one block).
Range sampledBlocks(GDALRasterBandH band, int columns, int rows, const double* noData) {
    int bw = 0, bh = 0;
    GDALGetBlockSize(band, &bw, &bh);
    bw = std::clamp(bw, 1, columns);
    bh = std::clamp(bh, 1, rows);
    // Whole blocks, as a block is decoded whole even for a part of it; of a
    // block beyond the budget (a strip of a very wide grid), its first rows.
    if (static_cast<double>(bw) * bh > kSampleCells) {
        bw = std::min(bw, static_cast<int>(kSampleCells));
        bh = std::max(1, std::min(bh, static_cast<int>(kSampleCells / bw)));
    }
    const double blocksAcross = std::ceil(static_cast<double>(columns) / bw);
    const double blocksDown = std::ceil(static_cast<double>(rows) / bh);
    const double wanted = std::max(1.0, std::floor(kSampleCells / (static_cast<double>(bw) * bh)));
    // As many blocks down and across as keep the grid's shape.
    const double ratio = blocksAcross / blocksDown;
    const auto across =
        static_cast<long>(std::clamp(std::floor(std::sqrt(wanted * ratio)), 1.0, blocksAcross));
    const auto down =
        static_cast<long>(std::clamp(std::floor(wanted / static_cast<double>(across)), 1.0, blocksDown));
    RangeScan scan{noData};
    std::vector<double> buffer(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    for (long j = 0; j < down; ++j)
        for (long i = 0; i < across; ++i) {
            // The block nearest the centre of the sample cell (i, j).
            const auto bx = static_cast<long>((static_cast<double>(i) + 0.5) * blocksAcross /
                                              static_cast<double>(across));
            const auto by =
                static_cast<long>((static_cast<double>(j) + 0.5) * blocksDown / static_cast<double>(down));
            const int x = static_cast<int>(std::min<long>(bx * bw, columns - 1));
            const int y = static_cast<int>(std::min<long>(by * bh, rows - 1));
            const int w = std::min(bw, columns - x), h = std::min(bh, rows - y);
            if (GDALRasterIO(band, GF_Read, x, y, w, h, buffer.data(), w, h, GDT_Float64, 0, 0) != CE_None)
                return failed();
            scan.add(buffer.data(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        }
    return Range::success({scan.minimum, scan.maximum, scan.hasValues, RangeSource::Sample});
}

}  // namespace

Range readGridRange(GDALRasterBandH band, int columns, int rows, const double* noData) {
    if (columns <= 0 || rows <= 0) return Range::success({});
    if (static_cast<double>(columns) * rows <= kExactRangeCells)
        return allCells(band, columns, rows, noData, RangeSource::AllCells);
    // The statistics the file keeps (its metadata or .aux.xml), never computed here.
    double lo = 0, hi = 0, mean = 0, sd = 0;
    if (GDALGetRasterStatistics(band, TRUE, FALSE, &lo, &hi, &mean, &sd) == CE_None && std::isfinite(lo) &&
        std::isfinite(hi) && lo <= hi)
        return Range::success({lo, hi, true, RangeSource::Statistics});
    CPLErrorReset();
    // The smallest overview that still has a million cells, read whole.
    GDALRasterBandH best = nullptr;
    for (int k = 0; k < GDALGetOverviewCount(band); ++k) {
        GDALRasterBandH o = GDALGetOverview(band, k);
        if (!o) continue;
        const double cells = static_cast<double>(GDALGetRasterBandXSize(o)) * GDALGetRasterBandYSize(o);
        if (cells > kExactRangeCells || cells < 1e6) continue;
        if (!best || cells < static_cast<double>(GDALGetRasterBandXSize(best)) * GDALGetRasterBandYSize(best))
            best = o;
    }
    if (best)
        return allCells(best, GDALGetRasterBandXSize(best), GDALGetRasterBandYSize(best), noData,
                        RangeSource::Overview);
    return sampledBlocks(band, columns, rows, noData);
}

std::string rangeSourceName(RangeSource source) {
    switch (source) {
        case RangeSource::AllCells:
            return "";
        case RangeSource::Statistics:
            return "statistics";
        case RangeSource::Overview:
            return "overview";
        case RangeSource::Sample:
            return "sample";
    }
    return "";
}

}  // namespace tarvel::surface
