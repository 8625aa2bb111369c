#pragma once
// The smallest and largest value of a grid's band. Up to kExactRangeCells
// cells every cell is read (which also shows that each can be read); a
// larger grid takes the range from the statistics the file keeps, else from
// its smallest overview that is still detailed, else from whole blocks
// sampled evenly over it, so that opening never reads 10^12 cells.
#include <cstdint>
#include <string>

#include <gdal.h>

#include "common/outcome.h"

namespace tarvel::surface {

inline constexpr double kExactRangeCells = 1e8;
// Cells read at most for a sampled range.
inline constexpr double kSampleCells = 1 << 24;

enum class RangeSource { AllCells, Statistics, Overview, Sample };

struct GridRange {
    double minimum = 0, maximum = 0;
    bool hasValues = false;  // some cell read holds a value
    RangeSource source = RangeSource::AllCells;
};

// noData: the band's no-data value when it has one. Fails with GDAL's reason
// when a block cannot be read.
Outcome<GridRange> readGridRange(GDALRasterBandH band, int columns, int rows, const double* noData);

// "statistics", "overview", "sample" ("" for every cell), as the state names it.
std::string rangeSourceName(RangeSource source);

}  // namespace tarvel::surface
