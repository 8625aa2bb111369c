/*
 * Simulates a spatially correlated field sampled along parallel passes. A sum of cosines with
 * random frequencies and phases gives the smooth part, to which each point adds the mean and its
 * own nugget noise. One generator serves all draws, so their order is part of what a seed
 * reproduces.
 */
#include "engine/geostat/random_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tarvel::geostat {

RandomField simulateRandomField(const RandomFieldOptions& o) {
    std::mt19937_64 gen(o.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> phase(0.0, 2 * std::numbers::pi);

    const int m = std::max(1, o.cosines);
    // Normal frequencies with this spread give the covariance psill * exp(-(h / range)^2).
    const double frequencySd = std::sqrt(2.0) / o.range;
    std::vector<double> wx(static_cast<std::size_t>(m)), wy(wx.size()), ph(wx.size());
    for (std::size_t k = 0; k < wx.size(); ++k) {
        wx[k] = frequencySd * normal(gen);
        wy[k] = frequencySd * normal(gen);
        ph[k] = phase(gen);
    }
    // A cosine with uniform phase has variance 1/2, so m of them scaled this way total psill.
    const double amplitude = std::sqrt(2.0 * o.psill / m);
    const double nuggetSd = std::sqrt(std::max(0.0, o.nugget));

    const long perPass = std::max(1L, static_cast<long>(o.passLength / o.pointSpacing));
    RandomField f;
    f.x.reserve(static_cast<std::size_t>(o.points));
    f.y.reserve(static_cast<std::size_t>(o.points));
    f.z.reserve(static_cast<std::size_t>(o.points));
    for (long i = 0; i < o.points; ++i) {
        const long pass = i / perPass, along = i % perPass;
        // Odd passes run backwards: with 50 points a pass, point 50 starts pass 1 at step 49.
        const long step = pass % 2 ? perPass - 1 - along : along;
        const double x = o.pointSpacing * static_cast<double>(step) + o.jitter * normal(gen);
        const double y = o.passSpacing * static_cast<double>(pass) + o.jitter * normal(gen);
        double s = 0;
        for (std::size_t k = 0; k < wx.size(); ++k) s += std::cos(wx[k] * x + wy[k] * y + ph[k]);
        f.x.push_back(x);
        f.y.push_back(y);
        f.z.push_back(o.mean + amplitude * s + nuggetSd * normal(gen));
    }
    return f;
}

}  // namespace tarvel::geostat
