#pragma once
// Calibration of the run's tests of means on autocorrelated fields: pairs of
// independent simulated fields with the same mean (or one shifted), written
// as point shapefiles and compared by "Calculate Statistics" with "Correct
// for Spatial Autocorrelation" ticked. Counts how often the plain test
// (txtMeanspValue) and the corrected one (txtSpMeanspValue) reject equality
// at 5 %.
#include <string>

namespace tarvel::calibration {

struct CalibrationCase {
    double range = 10;  // Gau scale of the field's structure, metres
    long points = 1000;
    double shift = 0;  // Field 2's mean is (1 + shift) times Field 1's
    int pairs = 100;
};

struct RejectionRates {
    int compared = 0;                 // pairs whose both tests were computed
    double plain = 0, corrected = 0;  // shares rejected at 5 %
    double meanNe = 0;
};

// Writes its shapefiles into `folder` (which must exist); fixed seeds.
RejectionRates rejectionRates(const CalibrationCase& c, const std::string& folder);

}  // namespace tarvel::calibration
