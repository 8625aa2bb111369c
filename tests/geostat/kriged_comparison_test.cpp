// Kriged surfaces with blocks and the cell-by-cell test of two years built
// on them, on simulated fields where the truth is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/geostat/kriged_difference.h"
#include "engine/geostat/ordinary_kriging.h"
#include "engine/surface/interpolation.h"
#include "engine/surface/kriged_surface.h"

namespace {

using namespace tarvel;
using surface::SurfacePoint;

// A field of 300 m x 300 m with points at random positions: a smooth
// pattern, record-to-record noise of the given SD, and `eastShift` added
// east of x = 150 m.
std::vector<SurfacePoint> simulatedYear(int points, double noise, double eastShift, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 300.0);
    std::normal_distribution<double> e(0.0, noise);
    std::vector<SurfacePoint> p;
    for (int i = 0; i < points; ++i) {
        const double x = u(gen), y = u(gen);
        const double pattern = 180 + 25 * std::sin(x / 45.0) * std::cos(y / 60.0) + 0.1 * y;
        p.push_back({x, y, pattern + (x >= 150 ? eastShift : 0) + e(gen)});
    }
    return p;
}

surface::GridGeometry fieldGrid(double cell) {
    surface::GridGeometry g;
    g.originX = 0;
    g.originY = 300;
    g.cellSize = cell;
    g.columns = g.rows = static_cast<int>(std::lround(300 / cell));
    return g;
}

struct HalfShares {
    double eastHigher = 0, eastLower = 0, westHigher = 0, westLower = 0;
};

// Each year kriged on its own fitted variogram, blocks of the cell's size,
// then the test per cell; the shares of each half's tested cells.
HalfShares compareYears(const std::vector<SurfacePoint>& a, const std::vector<SurfacePoint>& b, double cell,
                        const surface::KrigingOptions& options) {
    const surface::GridGeometry g = fieldGrid(cell);
    surface::InterpolationSettings settings;
    const surface::KrigedSurface ka = surface::krigeWithVariance(a, g, settings, options);
    const surface::KrigedSurface kb = surface::krigeWithVariance(b, g, settings, options);
    const surface::Grid seA = ka.standardError(), seB = kb.standardError();
    const geostat::DifferenceTest t = geostat::testDifferences(
        ka.estimate.values, seA.values, kb.estimate.values, seB.values, settings.noData);
    std::size_t east = 0, west = 0;
    HalfShares s;
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.columns; ++col) {
            const std::size_t c = static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                  static_cast<std::size_t>(col);
            if (std::isnan(t.z[c])) continue;
            const bool isEast = g.centreX(col) > 150;
            (isEast ? east : west) += 1;
            const bool higher = t.difference[c] == geostat::CellDifference::Higher;
            const bool lower = t.difference[c] == geostat::CellDifference::Lower;
            (isEast ? s.eastHigher : s.westHigher) += higher ? 1 : 0;
            (isEast ? s.eastLower : s.westLower) += lower ? 1 : 0;
        }
    s.eastHigher /= static_cast<double>(east);
    s.eastLower /= static_cast<double>(east);
    s.westHigher /= static_cast<double>(west);
    s.westLower /= static_cast<double>(west);
    return s;
}

TEST(KrigedSurface, BlockZeroIsThePointSurfaceAndABlockIsEachCellsBlockMean) {
    const std::vector<SurfacePoint> p = simulatedYear(1500, 30, 0, 3);
    const surface::GridGeometry g = fieldGrid(10);
    surface::InterpolationSettings settings;
    const surface::KrigedSurface point = surface::krigeWithVariance(p, g, settings);
    const surface::KrigedSurface zero = surface::krigeWithVariance(p, g, settings, surface::KrigingOptions{});
    EXPECT_EQ(zero.estimate.values, point.estimate.values);
    EXPECT_EQ(zero.variance.values, point.variance.values);
    EXPECT_EQ(zero.estimate.metadata, point.estimate.metadata);
    EXPECT_EQ(point.estimate.values,
              surface::interpolate(p, g, surface::Method::OrdinaryKriging, settings).values);

    surface::KrigingOptions options;
    options.blockSize = 10;
    const surface::KrigedSurface block = surface::krigeWithVariance(p, g, settings, options);
    ASSERT_EQ(block.estimate.metadata.back().first, "KRIGING_BLOCK");
    EXPECT_EQ(block.estimate.metadata.back().second, "10");
    // The model the surface names, applied by hand at some cells.
    geostat::VariogramModel m;
    for (const auto& [key, value] : block.estimate.metadata) {
        if (key == "KRIGING_MODEL")
            m.kind = value == "Sph"   ? geostat::VariogramKind::Sph
                     : value == "Exp" ? geostat::VariogramKind::Exp
                                      : geostat::VariogramKind::Gau;
        if (key == "KRIGING_NUGGET") m.nugget = std::stod(value);
        if (key == "KRIGING_PSILL") m.psill = std::stod(value);
        if (key == "KRIGING_RANGE") m.range = std::stod(value);
    }
    std::vector<double> x, y, z;
    for (const SurfacePoint& q : p) {
        x.push_back(q.x);
        y.push_back(q.y);
        z.push_back(q.z);
    }
    const geostat::OrdinaryKriging k(x, y, z, m, 30);
    const surface::Grid se = block.standardError();
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{7, 19}, std::pair{29, 3}, std::pair{15, 15}}) {
        const std::size_t c = static_cast<std::size_t>(row * g.columns + col);
        const geostat::KrigingEstimate e = k.estimateBlockWithVariance(g.centreX(col), g.centreY(row), 10);
        // The metadata's numbers are shortest round-trip texts: the same model.
        EXPECT_DOUBLE_EQ(block.estimate.values[c], e.value);
        EXPECT_DOUBLE_EQ(block.variance.values[c], e.variance);
        EXPECT_DOUBLE_EQ(se.values[c], std::sqrt(e.variance));
        // The block's mean is known better than one more record at the centre.
        EXPECT_LT(block.variance.values[c], point.variance.values[c]);
    }
    options.blockSize = -1;
    EXPECT_THROW(surface::krigeWithVariance(p, g, settings, options), std::invalid_argument);
}

// Two fields of 9 ha with 1000 points a hectare, record noise SD 30, the
// same pattern, the second 20 higher on the east half; 5 m cells and
// blocks, each year on its own fitted variogram, over eight seeds. Where a
// year's fit is spherical (a nugget below the noise's 900, the rest put into
// a structure that rises linearly from 0), its blocks' errors are larger
// and fewer east cells pass: about 70 % on one seed of the eight, 85 to 92 %
// on the others, where both fits are Gaussian.
TEST(KrigedComparison, FindsTheEastHalfsShiftAndLittleElse) {
    const double cell = 5;
    const unsigned seeds[] = {11, 61, 71, 81, 91, 101, 111, 121};
    double east = 0;
    for (const unsigned seed : seeds) {
        const HalfShares s =
            compareYears(simulatedYear(9000, 30, 0, seed), simulatedYear(9000, 30, 20, seed + 1), cell,
                         surface::KrigingOptions::blocks(cell));
        std::printf("seed %u: east higher %.3f lower %.3f; west higher %.3f lower %.3f\n", seed, s.eastHigher,
                    s.eastLower, s.westHigher, s.westLower);
        EXPECT_GE(s.eastHigher, 0.65) << "seed " << seed;
        EXPECT_EQ(s.eastLower, 0.0) << "seed " << seed;
        EXPECT_LE(s.westHigher, 0.05) << "seed " << seed;
        EXPECT_LE(s.westLower, 0.05) << "seed " << seed;
        east += s.eastHigher;
    }
    EXPECT_GE(east / std::size(seeds), 0.80);
}

// No shift: the share significant either way stays near the level on every
// seed (cells are correlated, so one field's share varies more than
// independent cells' would), and about the level on average.
TEST(KrigedComparison, TwoYearsWithoutAShiftAreSignificantOnAboutTheLevelsShare) {
    const double cell = 5;
    double total = 0;
    const unsigned seeds[] = {21, 31, 41, 51};
    for (const unsigned seed : seeds) {
        const HalfShares s =
            compareYears(simulatedYear(9000, 30, 0, seed), simulatedYear(9000, 30, 0, seed + 1), cell,
                         surface::KrigingOptions::blocks(cell));
        const double either = (s.eastHigher + s.eastLower + s.westHigher + s.westLower) / 2;
        std::printf("seed %u: significant either way %.3f\n", seed, either);
        EXPECT_LE(either, 0.07) << "seed " << seed;
        total += either;
    }
    EXPECT_LE(total / std::size(seeds), 0.055);
}

}  // namespace
