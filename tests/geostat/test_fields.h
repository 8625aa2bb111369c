#pragma once
// Small synthetic fields for the geostatistics tests.
#include <cmath>
#include <random>
#include <vector>

#include "r_reference.h"

namespace geostat_test {

// n points scattered over 100 m x 80 m with a smooth surface plus noise.
inline Columns smoothField(int n, unsigned seed, double noise = 0.3) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 80.0);
    std::normal_distribution<double> e(0.0, noise);
    Columns c;
    for (int i = 0; i < n; ++i) {
        const double x = ux(gen), y = uy(gen);
        c.x.push_back(x);
        c.y.push_back(y);
        c.z.push_back(5.0 + std::sin(x / 15.0) + 0.5 * std::cos(y / 11.0) + e(gen));
    }
    return c;
}

// n target points scattered over the same 100 m x 80 m, as x and y columns.
struct Targets {
    std::vector<double> x, y;
};
inline Targets scatteredTargets(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 80.0);
    Targets t;
    for (int i = 0; i < n; ++i) {
        t.x.push_back(ux(gen));
        t.y.push_back(uy(gen));
    }
    return t;
}

inline double relativeError(double got, double want) {
    return std::fabs(got - want) / std::max(1e-300, std::fabs(want));
}

}  // namespace geostat_test
