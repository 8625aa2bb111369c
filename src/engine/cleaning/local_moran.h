#pragma once
// Local Moran's I (Anselin 1995) of values at points, with every other
// point within the grid's radius as a neighbour and row-standardised
// weights: I_i = z_i / m2 * mean of z_j over the neighbours, z the values
// less their mean, m2 = sum z^2 / n; its expectation -1/(n - 1) and its
// variance under randomisation (as spdep's localmoran computes them with
// its analytical, total-randomisation variance).
#include <cmath>
#include <vector>

#include "engine/cleaning/point_grid.h"

namespace tarvel::cleaning {

// What the statistic needs of all the values.
struct MoranMoments {
    double n = 0, mean = 0, m2 = 0, b2 = 0;  // b2 = m4 / m2^2
};
MoranMoments moranMoments(const std::vector<double>& values);

// z of I_i for a value with `neighbours` neighbours whose values sum to
// neighbourSum; NaN without neighbours or spread.
inline double localMoranZ(const MoranMoments& m, double value, double neighbourSum, long neighbours) {
    if (neighbours <= 0 || !(m.m2 > 0) || m.n < 3) return NAN;
    const double K = static_cast<double>(neighbours), N = m.n;
    const double I = (value - m.mean) / m.m2 * (neighbourSum / K - m.mean);
    const double expectation = -1.0 / (N - 1);
    // Row-standardised: sum w = 1, sum w^2 = 1/K, the sum over k != h of w_k w_h = 1 - 1/K.
    const double wi2 = 1.0 / K;
    const double variance = wi2 * (N - m.b2) / (N - 1) +
                            (1.0 - wi2) * (2.0 * m.b2 - N) / ((N - 1) * (N - 2)) - expectation * expectation;
    return variance > 0 ? (I - expectation) / std::sqrt(variance) : NAN;
}

struct LocalMoran {
    std::vector<double> I, z;  // per point; NaN for a point without neighbours
};

// Every point's I_i and its z, on several threads.
LocalMoran localMoran(const PointGrid& grid, const std::vector<double>& values);

}  // namespace tarvel::cleaning
