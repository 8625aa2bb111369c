#pragma once
// The checks every spatial statistic makes on its sample first.
#include <span>
#include <string>

namespace tarvel::geostat {

// Fewest points the spatial statistics work with.
inline constexpr long kMinimumPoints = 10;

// Why the points (x, y) with values z cannot be analysed: lengths that
// differ, a value or coordinate that is not a finite number, fewer than
// kMinimumPoints points, all points at one place, or (when z is not empty)
// one value throughout. Empty when the sample is usable.
std::string unusableSample(std::span<const double> x, std::span<const double> y, std::span<const double> z);

}  // namespace tarvel::geostat
