#pragma once
// What the stages of "Calculate Statistics" hand on to the stages after
// them. A number that a later stage takes as its box shows it (rounded to the
// box's text) is handed on as a ShownNumber: the text the box is written with
// and the leading number of that text, so the later stage works on exactly
// the value a reader of the window sees, and no stage reads a box back.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "common/number_text.h"

namespace tarvel::stats_form {

struct ShownNumber {
    std::string text;  // what the box shows
    double value = 0;  // the text's leading number: what later stages work on
    float single() const { return static_cast<float>(value); }
};

inline ShownNumber shownNumber(std::string text) {
    const double value = leadingNumber(text);
    return {std::move(text), value};
}

// A field's count, extremes, mean and standard deviation as its "Means" boxes
// show them (count, extremes also on "Medians"); from the least-squares fit.
struct FieldDescriptives {
    ShownNumber count, min, max, mean, stdDev;
};

// A field's distribution-free summary as its "Medians" boxes show it.
struct FieldMedians {
    ShownNumber median, iqRange, value95, value05;
};

// The values a field's Gaussian model exceeds with probability 0.95 and 0.05
// as its "Means" boxes show them.
struct GaussianExceedances {
    ShownNumber value95, value05;
};

// A field's spread about its median with outliers left out: the standard
// deviation, mean and count of the points kept about the median.
struct MedianSpread {
    float stdDev = 0, mean = 0, count = 0;
};

// What the charts and the two-field tests take of one field.
struct FieldResults {
    FieldDescriptives descriptives;
    FieldMedians medians;
    GaussianExceedances gaussian;
    MedianSpread medianSpread;
};
using BothFields = std::array<FieldResults, 2>;

// A field's spatial analysis: its effective sample size as shown, or none
// when the analysis could not give one.
struct SpatialFieldResult {
    std::optional<ShownNumber> effectiveSize;
};

}  // namespace tarvel::stats_form
