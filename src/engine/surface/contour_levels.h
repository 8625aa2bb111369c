#pragma once
// The levels of a contour map: every multiple of the interval inside the
// surface's range.
#include <vector>

#include "common/outcome.h"

namespace tarvel::surface {

constexpr double kMaxLevels = 1000;

// How many multiples of interval lie in [low, high] (a double: a tiny
// interval over a wide range gives more than any integer holds). interval
// must be positive and finite.
double levelCount(double low, double high, double interval);

// levelCount when it is at most kMaxLevels; else the message that ends a
// contour map whose interval gives too many levels ("The contour interval
// 0.001 gives 250001 levels between 0 and 250; at most 1000 can be drawn."),
// also the message for an interval that is not a positive number.
Outcome<double> drawableLevelCount(double low, double high, double interval);

// The interval an empty or zero "Contour Interval" gives: the round number
// (1, 2 or 5 times a power of ten) nearest to a tenth of high - low, on a
// log scale; 1 for a range that is empty or not a number.
double roundInterval(double low, double high);

// The multiples of interval strictly between low and high, ascending; none
// where drawableLevelCount fails. A level equal to the lowest or highest
// value only touches single cells and draws nothing, so it is left out.
std::vector<double> levelsInside(double low, double high, double interval);

}  // namespace tarvel::surface
