/*
 * Computes the upper tail of the standard normal distribution and an approximate inverse of the
 * cumulative distribution. The tail routine picks one of three rational approximations by the size
 * of its argument and evaluates each polynomial through delpl. The inverse uses its own short
 * formula, and no routine keeps state between calls.
 */
#include "forms/analysis/normal_distribution.h"

#include <cmath>

namespace tarvel::analysis {

// Horner's scheme from the highest coefficient down to a[1]. N must be at least 1 and equal the
// coefficient count: with N = 1 the loop is skipped and a[1] is returned.
double delpl(const double* a, std::int16_t N, double X) {
    double r = a[N];
    for (int i = N - 1; i >= 1; --i) r = a[i] + X * r;
    return r;
}

namespace {
// Coefficients at positions 1..n, lowest power first.
constexpr double P1[] = {0, 242.667955230532, 21.9792616182941, 6.99638348861914, -0.0356098437018154};
constexpr double Q1[] = {0, 215.058875869861, 91.1649054045149, 15.0827976304078, 1};
constexpr double P2[] = {0,
                         300.459261020162,
                         451.918953711873,
                         339.320816734344,
                         152.98928504694,
                         43.1622272220567,
                         7.21175825088309,
                         0.564195517478974,
                         -1.3686486E-07};
constexpr double Q2[] = {0,
                         300.459260956983,
                         790.950925327898,
                         931.35409485061,
                         638.980264465631,
                         277.585444743988,
                         77.0001529352295,
                         12.7827273196294,
                         1};
constexpr double P3[] = {0,
                         -0.00299610707703542,
                         -0.0494730910623251,
                         -0.226956593539687,
                         -0.278661308609648,
                         -0.0223192459734185};
constexpr double Q3[] = {0, 0.0106209230528468, 0.19130892610783, 1.05167510706793, 1.98733201817135, 1};
}  // namespace

double cumnor(double X) {
    if (std::fabs(X) <= 1E-10) return 0.5;
    // The tail is erfc(X / sqrt 2) / 2, so the error function gets a scaled argument. X = 1 gives
    // y = 0.707, erfc = 0.3173 and a tail of 0.1587.
    const double y = std::fabs(X / 1.41421356237309);
    const double y2 = y * y;
    const double y1 = 1 / y2;
    double erf = 0, erfc = 0;
    bool haveErf = false;
    if (y < 0.5) {
        erf = y * delpl(P1, 4, y2) / delpl(Q1, 4, y2);
        haveErf = true;
    } else if (static_cast<float>(y) < 4) {
        erfc = std::exp(-y2) * delpl(P2, 8, y) / delpl(Q2, 8, y);
    } else {
        erfc = std::exp(-y2) / y * (0.564189583547756 + y1 * delpl(P3, 5, y1) / delpl(Q3, 5, y1));
    }
    // Large positive X uses erfc directly, because forming 1 - erf would cancel away a tiny tail.
    if (X >= 0) {
        if (haveErf) erfc = 1 - erf;
        return erfc / 2;
    }
    if (!haveErf) erf = 1 - erfc;
    return (1 + erf) / 2;
}

float invnor(double a1) {
    // Works on the smaller tail and restores the sign at the end: 0.975 gives p = 0.025, t = 2.716
    // and x near 1.96. A p of 0 makes the result NaN.
    const float p = static_cast<float>(a1 < 0.5 ? a1 : 1 - a1);
    const double pd = p;
    const float t = static_cast<float>(std::sqrt(std::log(1 / (pd * pd))));
    const double td = t;
    const float num = static_cast<float>(2.515517 + 0.802853 * td + 0.010328 * td * td);
    const float den = static_cast<float>(1 + 1.432788 * td + 0.189269 * td * td + 0.001308 * td * td * td);
    const float x = static_cast<float>(td - static_cast<double>(num) / den);
    return a1 < 0.5 ? -x : x;
}

}  // namespace tarvel::analysis
