#pragma once
// Local Moran's I (Anselin 1995) of values at points, with every other
// point within the grid's radius as a neighbour and row-standardised
// weights: I_i = z_i / m2 * mean of z_j over the neighbours, z the values
// less their mean, m2 = sum z^2 / n; its expectation -1/(n - 1) and its
// variance under randomisation, as spdep's localmoran computes them
// without its conditional permutation.
#include <vector>

#include "cleaning/point_grid.h"

namespace tarvel::cleaning {

struct LocalMoran {
    std::vector<double> I, z;  // per point; NaN for a point without neighbours
};

LocalMoran localMoran(const PointGrid& grid, const std::vector<double>& values);
// The z values only.
std::vector<double> localMoranZ(const PointGrid& grid, const std::vector<double>& values);

}  // namespace tarvel::cleaning
