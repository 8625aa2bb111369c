#pragma once
// The checks every spatial statistic makes on its sample first.
#include <span>

#include "engine/geostat/outcome.h"

namespace tarvel::geostat {

// Fewest points the spatial statistics work with.
inline constexpr long kMinimumPoints = 10;

// Done when the points (x, y) with values z can be analysed; else why not:
// lengths that differ, a value or coordinate that is not a finite number,
// fewer than kMinimumPoints points, all points at one place, or (when z is
// not empty) one value throughout.
Outcome<Done> checkSample(std::span<const double> x, std::span<const double> y, std::span<const double> z);

}  // namespace tarvel::geostat
