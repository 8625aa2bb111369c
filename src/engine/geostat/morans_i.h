#pragma once
// Moran's I of values at points, with the k nearest neighbours of each
// point (k-d tree, equal distances by index) as its neighbours and row-
// standardised weights w_ij = 1/k. Expectation, variance, z and p are those
// of spdep's moran.test(z, nb2listw(knn2nb(knearneigh(coords, k)),
// style = "W"), randomisation = TRUE): the variance under randomisation,
// z = (I - E[I]) / sqrt(Var[I]), and p for moran.test's default alternative
// "greater", the upper normal tail P(Z >= z).
#include <cstdint>
#include <span>

#include "engine/geostat/outcome.h"

namespace tarvel::geostat {

struct MoranResult {
    double I = 0;
    double expectation = 0;  // -1 / (n - 1)
    double variance = 0;
    double z = 0;
    double p = 1;
};

// Fails with a reason on an unusable sample (sample_checks.h) or k < 1.
Outcome<MoranResult> moransI(std::span<const double> x, std::span<const double> y, std::span<const double> z,
                             int k = 8);

// The same, with each point's k nearest neighbours found by the caller:
// nb holds k indices per point, point by point, each point's nearest
// first, equal distances by ascending index (as the k-d tree finds them).
Outcome<MoranResult> moransI(std::span<const double> x, std::span<const double> y, std::span<const double> z,
                             std::span<const std::int64_t> nb, int k);

}  // namespace tarvel::geostat
