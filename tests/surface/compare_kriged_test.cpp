// "Compare Layers" of two kriged layers: each layer kriged as block means
// (by default over the cell), the cell-by-cell test on the two surfaces'
// standard errors, and those errors beside the difference grids; on
// simulated years where the truth is known.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "engine/geostat/kriged_difference.h"
#include "engine/surface/compare_layers.h"

namespace {

using namespace tarvel::surface;
using Result = tarvel::Outcome<Comparison>;

// A field of 300 m x 300 m: a smooth pattern, normal record-to-record
// noise of the given SD, and `eastShift` added east of x = 150 m.
CompareSource simulatedYear(const std::string& name, int points, double noise, double eastShift,
                            unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 300.0);
    std::normal_distribution<double> e(0.0, noise);
    CompareSource s;
    s.name = name;
    s.column = "YIELD";
    for (int i = 0; i < points; ++i) {
        const double x = u(gen), y = u(gen);
        const double pattern = 180 + 25 * std::sin(x / 45.0) * std::cos(y / 60.0) + 0.1 * y;
        s.points.push_back({x, y, pattern + (x >= 150 ? eastShift : 0) + e(gen)});
    }
    return s;
}

CompareOptions kriged(double cell, std::optional<double> block = std::nullopt) {
    CompareOptions o;
    o.surface.method = Method::OrdinaryKriging;
    o.surface.cellSize = cell;
    o.blockSize = block;
    return o;
}

const ComparisonLayer& layerOf(const Result& r, ComparisonKind kind) {
    for (const ComparisonLayer& l : r->layers)
        if (l.kind == kind) return l;
    throw std::runtime_error("no layer of kind " + std::to_string(static_cast<int>(kind)));
}

std::string metadataOf(const Grid& g, const std::string& key) {
    for (const auto& [k, v] : g.metadata)
        if (k == key) return v;
    return "<none>";
}

struct HalfShares {
    double eastHigher = 0, eastLower = 0, westHigher = 0, westLower = 0;
};

// The shares of each half's tested cells significantly higher and lower.
HalfShares halves(const Result& r) {
    const Grid& sig = layerOf(r, ComparisonKind::Significant).grid;
    HalfShares s;
    double east = 0, west = 0;
    for (int row = 0; row < sig.geometry.rows; ++row)
        for (int col = 0; col < sig.geometry.columns; ++col) {
            const double v = sig.at(col, row);
            if (v == sig.noData) continue;
            const bool isEast = sig.geometry.centreX(col) > 150;
            (isEast ? east : west) += 1;
            (isEast ? s.eastHigher : s.westHigher) += v == static_cast<double>(Significance::Higher) ? 1 : 0;
            (isEast ? s.eastLower : s.westLower) += v == static_cast<double>(Significance::Lower) ? 1 : 0;
        }
    s.eastHigher /= east;
    s.eastLower /= east;
    s.westHigher /= west;
    s.westLower /= west;
    return s;
}

// Two years of 9 ha with 1000 points a hectare, noise SD 30, the second
// 20 higher on the east half, 5 m cells: with blocks of the cell (the
// default) most of the east half is significantly higher and about the
// level's share of the west; with points (block 0) the nugget in each
// cell's error hides the shift nearly everywhere.
TEST(KrigedComparison, BlocksOfTheCellFindAShiftedHalfThatPointsMiss) {
    const CompareSource a = simulatedYear("2022", 9000, 30, 0, 11);
    const CompareSource b = simulatedYear("2023", 9000, 30, 20, 12);
    const Result blocks = compareLayers({a, b}, kriged(5));
    ASSERT_TRUE(blocks.ok()) << blocks.reason();
    ASSERT_TRUE(blocks->difference && blocks->difference->kriged);
    const HalfShares s = halves(blocks);
    EXPECT_GE(s.eastHigher, 0.80);
    EXPECT_EQ(s.eastLower, 0);
    EXPECT_LE(s.westHigher, 0.05);
    EXPECT_LE(s.westLower, 0.05);
    EXPECT_EQ(blocks->difference->shareExpectedByChance, 0.05);
    EXPECT_EQ(metadataOf(layerOf(blocks, ComparisonKind::Significant).grid, "TARVEL_BLOCK_SIZE"), "5");

    const Result points = compareLayers({a, b}, kriged(5, 0));
    ASSERT_TRUE(points.ok()) << points.reason();
    EXPECT_LT(halves(points).eastHigher, 0.2);
    EXPECT_EQ(metadataOf(layerOf(points, ComparisonKind::Significant).grid, "TARVEL_BLOCK_SIZE"), "0");
}

// Every tested cell's class follows from B − A and its standard error beside
// it, √(σ²_A + σ²_B); the relative difference's error is that of B / A − 1
// to first order. The error of a block's mean falls as the block grows.
TEST(KrigedComparison, TheErrorsBesideTheDifferenceGiveItsClassesAndShrinkWithTheBlock) {
    const CompareSource a = simulatedYear("A", 2500, 10, 0, 21);
    const CompareSource b = simulatedYear("B", 2500, 10, 5, 22);
    const double critical = tarvel::geostat::twoSidedCriticalZ(0.05);
    struct Case {
        std::optional<double> block;
        std::string blockText;
    };
    const Case cases[] = {{0, "0"}, {std::nullopt, "6"}, {18, "18"}};
    double lastMeanError = INFINITY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockText);
        const Result r = compareLayers({a, b}, kriged(6, c.block));
        ASSERT_TRUE(r.ok()) << r.reason();
        const ComparisonLayer& diff = layerOf(r, ComparisonKind::Difference);
        const ComparisonLayer& rel = layerOf(r, ComparisonKind::Relative);
        const ComparisonLayer& sig = layerOf(r, ComparisonKind::Significant);
        EXPECT_EQ(metadataOf(diff.grid, "TARVEL_BLOCK_SIZE"), c.blockText);
        ASSERT_TRUE(diff.standardError && rel.standardError && sig.standardError);
        EXPECT_EQ(sig.standardError->values, diff.standardError->values);
        double errorSum = 0;
        std::size_t tested = 0, higher = 0, lower = 0;
        for (std::size_t cell = 0; cell < diff.grid.values.size(); ++cell) {
            const double se = diff.standardError->values[cell], d = diff.grid.values[cell];
            ASSERT_EQ(se == kCompareNoData, sig.grid.values[cell] == kCompareNoData);
            if (se == kCompareNoData) continue;
            ASSERT_GT(se, 0);
            ++tested;
            errorSum += se;
            const double z = d / se;
            const double want = z > critical ? 1 : z < -critical ? -1 : 0;
            EXPECT_EQ(sig.grid.values[cell], want) << cell;
            higher += want > 0 ? 1 : 0;
            lower += want < 0 ? 1 : 0;
            // B / A − 1 from its parts: A = B − d where A > 0.
            const double rv = rel.grid.values[cell];
            if (rv == kCompareNoData) continue;
            const double ratio = 1 + rv / 100, aValue = d / (ratio - 1);
            if (std::abs(ratio - 1) < 1e-3) continue;  // A not recoverable from B − A
            const double seRatio = rel.standardError->values[cell] / 100;
            // (σ_B² + ratio²σ_A²) / A² lies between σ²_{B−A}·min(1, ratio²) / A² and ·max.
            const double lo = se * std::min(1.0, std::abs(ratio)) / aValue,
                         hi = se * std::max(1.0, std::abs(ratio)) / aValue;
            EXPECT_GE(seRatio, lo * (1 - 1e-9)) << cell;
            EXPECT_LE(seRatio, hi * (1 + 1e-9)) << cell;
        }
        ASSERT_GT(tested, 1000u);
        EXPECT_DOUBLE_EQ(r->difference->shareSigHigher, static_cast<double>(higher) / tested);
        EXPECT_DOUBLE_EQ(r->difference->shareSigLower, static_cast<double>(lower) / tested);
        const double meanError = errorSum / static_cast<double>(tested);
        EXPECT_LT(meanError, lastMeanError);
        lastMeanError = meanError;
    }
}

TEST(KrigedComparison, ANegativeBlockSizeFailsWithItsReason) {
    const CompareSource a = simulatedYear("A", 800, 10, 0, 31);
    const CompareSource b = simulatedYear("B", 800, 10, 0, 32);
    const Result r = compareLayers({a, b}, kriged(10, -2));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.reason(), "The block size must be a finite number, 0 or more.");
}

// Without kriging there is no test and no error grid.
TEST(KrigedComparison, OtherMethodsGiveNoErrors) {
    const CompareSource a = simulatedYear("A", 800, 10, 0, 41);
    const CompareSource b = simulatedYear("B", 800, 10, 0, 42);
    CompareOptions o = kriged(10);
    o.surface.method = Method::IDW2;
    const Result r = compareLayers({a, b}, o);
    ASSERT_TRUE(r.ok()) << r.reason();
    for (const ComparisonLayer& l : r->layers) EXPECT_FALSE(l.standardError);
    EXPECT_EQ(metadataOf(r->layers[0].grid, "TARVEL_BLOCK_SIZE"), "<none>");
}

}  // namespace
