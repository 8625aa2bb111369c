#pragma once
// The square block a kriged mean is taken over, and the covariances of the
// fitted model with it. A block of side b centred at a target is
// represented by 4 x 4 points at the nodes of the four-point Gauss-Legendre
// rule along each side, weighted by the products of the rule's weights (the
// weights sum to 1); gstat discretises a rectangular block the same way by
// default. The covariance between a point and the block is the weighted
// mean of the point's covariances with the block's points, the block's
// covariance with itself the weighted mean over all pairs of its points.
// Both use the structured part of the model only: the nugget is
// record-to-record variation without spatial extent, which does not reach
// the mean over a block (gstat leaves it out of both as well).
#include <array>
#include <span>

#include "engine/geostat/variogram_model.h"

namespace tarvel::geostat {

// One point representing a block: its offset from the block's centre and its weight.
struct BlockPoint {
    double dx, dy, weight;
};

inline constexpr int kBlockPointsPerSide = 4;
using SquareBlock = std::array<BlockPoint, kBlockPointsPerSide * kBlockPointsPerSide>;

// The points of a square block of the given side centred at (0, 0); all at
// the centre for side 0. Throws std::invalid_argument for a side that is
// negative or not finite.
SquareBlock squareBlock(double side);

// Mean covariance between a point at offset (dx, dy) from the block's centre and the block.
double pointToBlockCovariance(const VariogramModel& model, std::span<const BlockPoint> block, double dx,
                              double dy);

// Mean covariance between the block and itself (the variance of the block's
// mean under the model's structured part).
double blockToBlockCovariance(const VariogramModel& model, std::span<const BlockPoint> block);

}  // namespace tarvel::geostat
