#pragma once
// Ordinary kriging with a given variogram model over local neighbourhoods:
// each estimate uses the nmax points nearest to it (k-d tree; equal
// distances by index) and solves the kriging system in covariance form,
//   [C 1; 1' 0] [lambda; mu] = [c0; 1],
// through the Cholesky factor of C (C u = c0, C v = 1, mu = (1'u - 1) / 1'v,
// lambda = u - mu v), the factor kept while the next estimate has the same
// points; where C is not positive definite (points at one place and no
// nugget), by LU decomposition with partial pivoting (ALGLIB
// rmatrixsolvefast) of the whole system. The
// estimate is lambda' z and the kriging variance C(0) - lambda' c0 - mu, as
// gstat's krige(..., nmax = nmax) gives them. At a data point the estimate
// is that point's value (the model's covariance at distance 0 is the full
// sill, nugget included).
//
// Block kriging (estimateBlockWithVariance) estimates the mean over a square
// block centred at the target from the nmax points nearest to its centre:
// the same system with c0 the points' covariances with the block and the
// variance C(B,B) - lambda' c0 - mu (block_kriging.h), as gstat's
// krige(..., block = c(b, b)) gives them.
#include <span>
#include <vector>

#include "engine/geostat/kd_tree.h"
#include "engine/geostat/variogram_model.h"

namespace tarvel::geostat {

struct KrigingEstimate {
    double value;     // NaN when there are no points or the system is singular
    double variance;  // likewise
};

class OrdinaryKriging {
public:
    // x, y and z must have the same length (std::invalid_argument otherwise);
    // points with a coordinate or value that is not finite are left out.
    // nmax below 1 is taken as 1.
    OrdinaryKriging(std::span<const double> x, std::span<const double> y, std::span<const double> z,
                    VariogramModel model, int nmax = 30);

    // Const and thread-safe: each thread solves in scratch space of its own.
    double estimate(double x, double y) const { return estimateWithVariance(x, y).value; }
    KrigingEstimate estimateWithVariance(double x, double y) const;
    // The mean over the square block of the given side centred at (x, y) and
    // its block kriging variance; side 0 is the point, as
    // estimateWithVariance gives it. Throws std::invalid_argument for a side
    // that is negative or not finite.
    KrigingEstimate estimateBlockWithVariance(double x, double y, double side) const;

    const VariogramModel& model() const { return model_; }
    int nmax() const { return nmax_; }

private:
    // The estimate for c0 and C(0) (point) or c_B and C(B,B) (block of the given side).
    KrigingEstimate solve(double x, double y, double side) const;

    unsigned long id_;  // tells this object's factor in a thread's scratch space from another's
    std::vector<double> x_, y_, z_;
    KdTree tree_;
    VariogramModel model_;
    int nmax_;
};

}  // namespace tarvel::geostat
