#pragma once
// The normal-distribution routines behind the Gaussian exceedance values.
#include <cstdint>

namespace tarvel::analysis {

// a(1) + a(2) X + ... + a(N) X^(N-1); a holds the coefficients at 1..N
// (a[0] unused).
double delpl(const double* a, std::int16_t N, double X);

// Upper tail P(Z > X) of the standard normal distribution (Cody's rational
// Chebyshev approximations of the error function).
double cumnor(double X);

// z with P(Z <= z) close to a1, 0 < a1 < 1 (Abramowitz and Stegun 26.2.23),
// in single precision.
float invnor(double a1);

}  // namespace tarvel::analysis
