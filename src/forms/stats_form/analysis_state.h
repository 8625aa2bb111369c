#pragma once
// The window's analysis state: the one record that the analysis procedures
// read and write, set by the run from the current field's controls.
//
// Widths follow the record's definition (single = float, 16-bit = int16_t),
// except the degrees of freedom and bin counts, which are 32-bit: a field of
// a million points overflows a 16-bit count.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/uniform_random.h"
#include "map/shapefile.h"

namespace tarvel::stats_form {

struct AnalysisState {
    std::int16_t sourceColumn = 0;
    std::int16_t regressorColumn = 0;
    std::int16_t rangeColumn = 0;
    float lowerLimit = 0, upperLimit = 0;
    float lowerThreshold = 0, upperThreshold = 0;

    // Per field, the records the last run's cleaning kept (with the yields
    // it corrected), while "Clean Yield Data" was ticked for that run: the
    // run and the recalculations read these instead of the file.
    std::array<std::optional<map::Shapefile>, 2> keptRecords;
    // Per field, "a_clean.shp is a cleaned log: 15 118 of 20 000 records
    // kept" when the file is a cleaned log (map/cleaned_log.h), as the last
    // choice of the file or run read it; empty for any other file.
    std::array<std::string, 2> cleanedLogNotes;
    // Per field, the unit its source gives each column ("" none), as the
    // file was chosen; and whether the user (or a command line) has set the
    // field's "Unit" box, which a column's choice then leaves as it is.
    std::array<std::vector<std::string>, 2> columnUnits;
    std::array<bool, 2> yieldUnitSet{};
    // Per field, the flow delay search of the last run's cleaning: Moran's
    // I of the moved yields for each shift tried, a second apart from
    // `firstShift`, and the shift applied; no scores when none was searched.
    struct DelaySearch {
        double firstShift = 0;
        std::vector<double> scores;
        std::optional<double> chosen;
    };
    std::array<DelaySearch, 2> cleanDelay;

    float fieldMin = 0, fieldMax = 0;
    float fieldCount = 0;
    float fieldMean = 0, fieldStdDev = 0;
    float fieldSum = 0, fieldSumSq = 0;
    float fieldSkewness = 0, fieldKurtosis = 0;
    float slopeVariance = 0;
    float regressorMin = 0, regressorMax = 0;
    float fitYMin = 0, fitYMax = 0;
    float regressorMin1 = 0, regressorMax1 = 0, regressorMin2 = 0, regressorMax2 = 0;
    float slopeVariance1 = 0, slopeVariance2 = 0;
    float slopeT1 = 0, slopeT2 = 0, slopeT12 = 0;
    std::int32_t slopeDf1 = 0, slopeDf2 = 0;
    float robustSlope1 = 0, robustSlope2 = 0;
    std::int32_t pointCount1 = 0, pointCount2 = 0;
    float lastSourceColumn1 = 0, lastSourceColumn2 = 0;

    std::vector<float> workValues;            // positions 0..n, sample at 1..n
    std::vector<std::int16_t> inlierWeights;  // 0/1 per shape

    // bin counts, field 0..2 x bin 0..32 (fields 0, 1 and bins 1..30 used)
    std::array<std::array<float, 33>, 3> histogramCounts{};

    std::int16_t yScaleMode = 0, xScaleMode = 0;

    // The robust search's jitters. Each run starts it afresh, so every press
    // of "Calculate Statistics" repeats the first press's results; the
    // viewer's layer colours draw from the process-wide generator instead.
    UniformGenerator robustDraws;
};

}  // namespace tarvel::stats_form
