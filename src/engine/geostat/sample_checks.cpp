/*
 * Checks a sample in a fixed order, counts before contents, and returns the first reason found;
 * the length checks come first because the loop indexes x, y and z together.
 */
#include "engine/geostat/sample_checks.h"

#include <cmath>
#include <string>

namespace tarvel::geostat {

Outcome<Done> checkSample(std::span<const double> x, std::span<const double> y, std::span<const double> z) {
    auto refuse = [](std::string why) { return Outcome<Done>::failure(std::move(why)); };
    if (x.size() != y.size() || (!z.empty() && z.size() != x.size()))
        return refuse("The coordinates and values differ in number.");
    if (x.size() < static_cast<std::size_t>(kMinimumPoints))
        return refuse("Fewer than " + std::to_string(kMinimumPoints) + " points.");
    bool samePlace = true, sameValue = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || (!z.empty() && !std::isfinite(z[i])))
            return refuse("A coordinate or value is not a finite number.");
        // Both flags compare with the first point only, exactly and without a tolerance. An empty
        // z leaves sameValue true, so the test after the loop also asks that z holds values.
        samePlace = samePlace && x[i] == x[0] && y[i] == y[0];
        sameValue = sameValue && (z.empty() || z[i] == z[0]);
    }
    if (samePlace) return refuse("All points lie at one place.");
    if (!z.empty() && sameValue) return refuse("All values are equal.");
    return Outcome<Done>::success({});
}

}  // namespace tarvel::geostat
