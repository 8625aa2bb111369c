#pragma once
// Where a kriged surface B differs from a kriged surface A, cell by cell:
// z = (B - A) / sqrt(sigma_A^2 + sigma_B^2), sigma the cells' kriging
// standard errors, is significant at level alpha when |z| exceeds the
// standard normal's two-sided critical value (1.959963984540054 at 0.05).
// This takes the two surfaces' errors as independent (two years kriged each
// from its own points with its own variogram) and normal. With many cells
// some pass by chance: where nothing differs, the expected share of cells
// significant either way is alpha itself (alpha / 2 each way), the number to
// read the significant share against.
#include <cstddef>
#include <span>
#include <vector>

namespace tarvel::geostat {

inline constexpr double kDifferenceLevel = 0.05;

// The two-sided critical value of the standard normal at the level, in
// (0, 1) (std::invalid_argument otherwise).
double twoSidedCriticalZ(double level);

// (b - a) / sqrt(seA^2 + seB^2); NaN when a value or error is not finite, an
// error is negative, or both errors are 0.
double differenceZ(double a, double seA, double b, double seB);

enum class CellDifference : signed char { Lower = -1, None = 0, Higher = 1 };

struct DifferenceTest {
    double level = kDifferenceLevel;
    double criticalZ = 0;
    std::vector<double> z;                   // per cell; NaN where not tested
    std::vector<CellDifference> difference;  // per cell; None where not tested
    std::size_t tested = 0;                  // cells with both surfaces' values and errors
    std::size_t higher = 0, lower = 0;       // B significantly higher, lower

    double shareHigher() const {
        return tested ? static_cast<double>(higher) / static_cast<double>(tested) : 0;
    }
    double shareLower() const {
        return tested ? static_cast<double>(lower) / static_cast<double>(tested) : 0;
    }
    // The share of tested cells expected to be significant either way when
    // nothing differs: the level.
    double shareExpectedByChance() const { return level; }
};

// The test over cells: a, seA, b, seB are per cell and of one length
// (std::invalid_argument otherwise). A cell is tested where differenceZ is
// a number and none of its four values is `noData`.
DifferenceTest testDifferences(std::span<const double> a, std::span<const double> seA,
                               std::span<const double> b, std::span<const double> seB, double noData,
                               double level = kDifferenceLevel);

}  // namespace tarvel::geostat
