/*
 * Averages a variogram model's covariance over a square block by replacing the block with a fixed
 * set of weighted points. squareBlock lays the points out once for a given side, and the two
 * covariance functions sum over them, for a point against the block and for the block against
 * itself.
 */
#include "engine/geostat/block_kriging.h"

#include <cmath>
#include <stdexcept>

namespace tarvel::geostat {
namespace {

// The four-point Gauss-Legendre rule on [-1, 1]: nodes and weights (the
// weights sum to 2).
constexpr std::array<double, kBlockPointsPerSide> kNodes{-0.86113631159405257522, -0.33998104358485626480,
                                                         0.33998104358485626480, 0.86113631159405257522};
constexpr std::array<double, kBlockPointsPerSide> kWeights{0.34785484513745385737, 0.65214515486254614263,
                                                           0.65214515486254614263, 0.34785484513745385737};

// The structured part's covariance: psill times the correlation, also at distance 0.
double structuredCovariance(const VariogramModel& model, double dx, double dy) {
    return model.psill * model.unitCorrelation(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

SquareBlock squareBlock(double side) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(side >= 0) || !std::isfinite(side))
        throw std::invalid_argument("A block's side must be a finite number, 0 or more.");
    SquareBlock block{};
    const double half = 0.5 * side;
    // The products of two weights sum to 4, so the factor 0.25 makes the block's weights sum to 1
    // and the sums below true averages. For side 10 the outermost points lie about 4.31 from the
    // centre. Side 0 puts every point at the centre, which gives plain point covariances.
    for (int i = 0; i < kBlockPointsPerSide; ++i)
        for (int j = 0; j < kBlockPointsPerSide; ++j)
            block[static_cast<std::size_t>(i * kBlockPointsPerSide + j)] = {
                half * kNodes[static_cast<std::size_t>(i)], half * kNodes[static_cast<std::size_t>(j)],
                0.25 * kWeights[static_cast<std::size_t>(i)] * kWeights[static_cast<std::size_t>(j)]};
    return block;
}

double pointToBlockCovariance(const VariogramModel& model, std::span<const BlockPoint> block, double dx,
                              double dy) {
    // dx, dy is the offset between the point and the block's centre; taking off p.dx, p.dy makes
    // it the offset to that block point.
    double sum = 0;
    for (const BlockPoint& p : block) sum += p.weight * structuredCovariance(model, dx - p.dx, dy - p.dy);
    return sum;
}

// Runs over all ordered pairs, including each point with itself at distance 0, so the products of
// weights also sum to 1.
double blockToBlockCovariance(const VariogramModel& model, std::span<const BlockPoint> block) {
    double sum = 0;
    for (const BlockPoint& p : block)
        for (const BlockPoint& q : block)
            sum += p.weight * q.weight * structuredCovariance(model, p.dx - q.dx, p.dy - q.dy);
    return sum;
}

}  // namespace tarvel::geostat
