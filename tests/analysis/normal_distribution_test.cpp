/*
 * Checks the normal distribution helpers against fixed numbers: a polynomial evaluator, the upper
 * tail probability, its approximate inverse and the exceedance value of the truncated model.
 * Inputs are literals, so no form or file takes part.
 */
#include "forms/analysis/normal_distribution.h"

#include <gtest/gtest.h>

#include "forms/analysis/descriptive_statistics.h"
#include "common/number_text.h"

namespace tarvel::analysis {
namespace {

// The coefficients start at a[1]: 2 + 3x + 4x² at x = 2 gives 24. With a count of 1 the constant 2
// remains, whatever x is.
TEST(Delpl, EvaluatesLowestPowerFirst) {
    const double a[] = {0, 2, 3, 4};
    EXPECT_DOUBLE_EQ(delpl(a, 3, 2.0), 2 + 3 * 2 + 4 * 4);
    EXPECT_DOUBLE_EQ(delpl(a, 1, 1e9), 2);
}

struct TailCase {
    double x, expected, tolerance;
};

TEST(Cumnor, UpperTailOnEachBranch) {
    const TailCase cases[] = {
        {0, 0.5, 0},
        {1e-11, 0.5, 0},
        {1.96, 0.0249979, 1e-6},
        {-1.96, 0.9750021, 1e-6},
        {0.5, 0.3085375, 1e-6},
        {3, 0.0013499, 1e-6},
        {6, 9.8659e-10, 1e-13},
        {-6, 1 - 9.8659e-10, 1e-12},
        {0.3, 0.3820886, 1e-6},
    };
    for (const auto& c : cases) EXPECT_NEAR(cumnor(c.x), c.expected, c.tolerance) << c.x;
}

// The exact quantile is about 1.95996, so a more accurate inverse would fail this tolerance.
TEST(Invnor, IsTheApproximateInverseInSinglePrecision) {
    EXPECT_NEAR(invnor(0.975), 1.9604, 1e-4);
    EXPECT_NEAR(invnor(0.025), -1.9604, 1e-4);
    EXPECT_EQ(invnor(0.975), -invnor(0.025));
}

struct ExceedanceCase {
    float mean, sd;
    double oneMinusE;
    const char* text;
};

TEST(GaussianExceedance, WorkedExamplesOfTheTruncatedModel) {
    const ExceedanceCase cases[] = {
        {10, 2, 1 - 0.01, "14.654"}, {10, 2, 1 - 0.95, "6.71"}, {10, 2, 1 - 0.05, "13.29"},
        {1, 2, 1 - 0.01, "5.924"},   {1, 2, 1 - 0.95, "0.193"}, {1, 2, 1 - 0.05, "4.636"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(gaussianExceedance(c.mean, c.sd, c.oneMinusE)), c.text)
            << c.mean << " " << c.sd << " " << c.oneMinusE;
    // The share cut off below zero: with mean 1 and spread 2 it is 0.3085, so 0.05 becomes 0.05 *
    // 0.6915 = 0.0346 of the full curve, giving 4.636.
    EXPECT_NEAR(cumnor(10.0f / 2.0f), 2.87e-7, 1e-9);
    EXPECT_NEAR(cumnor(1.0f / 2.0f), 0.3085, 1e-4);
}

}  // namespace
}  // namespace tarvel::analysis
