#include "engine/geostat/variogram_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tarvel::geostat {
namespace {

// Practical range of a unit range: where the structure reaches (about) its sill.
double practicalRangeFactor(VariogramKind kind) {
    switch (kind) {
        case VariogramKind::Sph:
            return 1.0;
        case VariogramKind::Exp:
            return 3.0;
        case VariogramKind::Gau:
            return std::sqrt(3.0);
    }
    return 1.0;
}

struct Lags {
    std::vector<double> h, g, w;
};

// Nugget and partial sill for a fixed range: the weighted least-squares
// solution with both >= 0 (the unconstrained one if feasible, else the
// better of nugget alone and partial sill alone).
VariogramFit fitSills(const Lags& lags, VariogramKind kind, double range) {
    VariogramModel unit{kind, 0.0, 1.0, range};
    double sw = 0, swf = 0, swff = 0, swg = 0, swfg = 0;
    std::vector<double> f(lags.h.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        f[i] = unit.unitStructure(lags.h[i]);
        const double w = lags.w[i];
        sw += w;
        swf += w * f[i];
        swff += w * f[i] * f[i];
        swg += w * lags.g[i];
        swfg += w * f[i] * lags.g[i];
    }
    auto sse = [&](double c0, double c) {
        double s = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const double r = lags.g[i] - c0 - c * f[i];
            s += lags.w[i] * r * r;
        }
        return s;
    };
    VariogramFit best{VariogramModel{kind, swg / sw, 0.0, range}, 0.0};
    best.weightedSse = sse(best.model.nugget, 0.0);
    auto consider = [&](double c0, double c) {
        if (!(c0 >= 0) || !(c >= 0)) return;
        const double s = sse(c0, c);
        if (s < best.weightedSse) best = VariogramFit{VariogramModel{kind, c0, c, range}, s};
    };
    if (swff > 0) consider(0.0, swfg / swff);
    const double det = sw * swff - swf * swf;
    if (det > 1e-12 * sw * swff) consider((swff * swg - swf * swfg) / det, (sw * swfg - swf * swg) / det);
    return best;
}

// The range by a scan of log(range), then golden-section refinement around
// the best, with nugget and partial sill solved for each range; the lags'
// weights held fixed.
// Golden-section search of [a, b] for the fit with the least weighted sum of
// squares, `iterations` steps; `best` (found by the coarse scan before it) is
// kept when no point of the search beats it.
template <class FitAt>
VariogramFit goldenSection(double a, double b, int iterations, FitAt at, VariogramFit best) {
    const double invPhi = (std::sqrt(5.0) - 1) / 2;
    double c = b - invPhi * (b - a), d = a + invPhi * (b - a);
    VariogramFit fc = at(c), fd = at(d);
    for (int it = 0; it < iterations; ++it) {
        if (fc.weightedSse < fd.weightedSse) {
            b = d;
            d = c;
            fd = fc;
            c = b - invPhi * (b - a);
            fc = at(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + invPhi * (b - a);
            fd = at(d);
        }
    }
    for (const VariogramFit& f : {fc, fd})
        if (f.weightedSse < best.weightedSse) best = f;
    return best;
}

template <class FitAtRange>
VariogramFit searchRange(VariogramKind kind, double firstLag, double lastLag, FitAtRange fitAt) {
    const double factor = practicalRangeFactor(kind);
    const double lo = std::log(0.1 * firstLag / factor), hi = std::log(4.0 * lastLag / factor);
    constexpr int steps = 200;
    auto at = [&](double logRange) { return fitAt(std::exp(logRange)); };
    int bestStep = 0;
    VariogramFit best = at(lo);
    for (int s = 1; s < steps; ++s) {
        VariogramFit f = at(lo + (hi - lo) * s / (steps - 1));
        if (f.weightedSse < best.weightedSse) {
            best = f;
            bestStep = s;
        }
    }
    const double stepWidth = (hi - lo) / (steps - 1);
    double a = lo + stepWidth * std::max(0, bestStep - 1);
    double b = lo + stepWidth * std::min(steps - 1, bestStep + 1);
    return goldenSection(a, b, 80, at, best);
}

VariogramFit fitWithWeights(const Lags& lags, VariogramKind kind, double firstLag, double lastLag) {
    return searchRange(kind, firstLag, lastLag, [&](double range) { return fitSills(lags, kind, range); });
}

// Cressie's criterion sum N_h (gamma_hat_h / gamma(h) - 1)^2 for a fixed
// range, over the nugget's share t of the sill (scan, then golden section);
// for each t the sill S has a closed form: with u_h = t + (1 - t) f(h) and
// a_h = gamma_hat_h / u_h, 1 / S = sum N a / sum N a^2.
VariogramFit fitSillsCressie(const Lags& lags, const std::vector<double>& pairs, VariogramKind kind,
                             double range) {
    const VariogramModel unit{kind, 0.0, 1.0, range};
    std::vector<double> f(lags.h.size());
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = unit.unitStructure(lags.h[i]);
    auto at = [&](double t) {
        double sna = 0, snaa = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const double u = t + (1 - t) * f[i];
            if (!(u > 0)) return VariogramFit{VariogramModel{kind, 0.0, 0.0, range}, HUGE_VAL};
            const double a = lags.g[i] / u;
            sna += pairs[i] * a;
            snaa += pairs[i] * a * a;
        }
        if (!(sna > 0)) return VariogramFit{VariogramModel{kind, 0.0, 0.0, range}, HUGE_VAL};
        const double q = sna / snaa, sill = 1 / q;
        double sse = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const double r = lags.g[i] / (sill * (t + (1 - t) * f[i])) - 1;
            sse += pairs[i] * r * r;
        }
        return VariogramFit{VariogramModel{kind, t * sill, (1 - t) * sill, range}, sse};
    };
    // From all nugget down, so that a tie (a range below the first lag, where
    // the share does not matter) keeps the nugget.
    constexpr int steps = 41;
    auto share = [](int s) { return 1.0 - static_cast<double>(s) / (steps - 1); };
    int bestStep = 0;
    VariogramFit best = at(1.0);
    for (int s = 1; s < steps; ++s) {
        VariogramFit v = at(share(s));
        if (v.weightedSse < best.weightedSse) {
            best = v;
            bestStep = s;
        }
    }
    double a = share(std::min(steps - 1, bestStep + 1)), b = share(std::max(0, bestStep - 1));
    return goldenSection(a, b, 50, at, best);
}

// N_h / max(q, floor)^2 for each lag.
void setWeights(Lags& lags, const std::vector<double>& q, const std::vector<double>& pairs) {
    double largest = 0;
    for (double v : q) largest = std::max(largest, v);
    const double floor = 1e-3 * largest;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const double v = std::max(q[i], floor);
        lags.w[i] = v > 0 ? pairs[i] / (v * v) : pairs[i];
    }
}

}  // namespace

Outcome<VariogramFit> fitVariogram(const EmpiricalVariogram& v, VariogramKind kind, FitWeights weights) {
    using Result = Outcome<VariogramFit>;
    if (v.lags.size() < 3)
        return Result::failure("Too few lags (" + std::to_string(v.lags.size()) +
                               ") to fit a variogram; at least 3 are needed.");
    double maxGamma = 0;
    for (const VariogramLag& l : v.lags) {
        if (!std::isfinite(l.gamma) || !std::isfinite(l.distance) || l.pairs <= 0)
            return Result::failure("The empirical variogram holds a lag that is not a number.");
        maxGamma = std::max(maxGamma, l.gamma);
    }
    if (!(maxGamma > 0)) return Result::failure("All semivariances are 0: the values do not vary.");

    Lags lags;
    std::vector<double> pairs;
    for (const VariogramLag& l : v.lags) {
        lags.h.push_back(l.distance);
        lags.g.push_back(l.gamma);
        pairs.push_back(static_cast<double>(l.pairs));
    }
    lags.w.resize(pairs.size());
    double firstLag = std::numeric_limits<double>::infinity(), lastLag = 0;
    for (double h : lags.h) {
        if (h > 0) firstLag = std::min(firstLag, h);
        lastLag = std::max(lastLag, h);
    }
    if (!(lastLag > 0)) return Result::failure("Every lag lies at distance 0.");

    VariogramFit best;
    if (weights == FitWeights::EmpiricalGamma) {
        setWeights(lags, lags.g, pairs);
        best = fitWithWeights(lags, kind, firstLag, lastLag);
    } else if (weights == FitWeights::Distance) {
        setWeights(lags, lags.h, pairs);
        best = fitWithWeights(lags, kind, firstLag, lastLag);
    } else {
        best = searchRange(kind, firstLag, lastLag,
                           [&](double range) { return fitSillsCressie(lags, pairs, kind, range); });
    }

    const VariogramModel& m = best.model;
    if (!std::isfinite(m.nugget) || !std::isfinite(m.psill) || !std::isfinite(m.range) || !(m.sill() > 0) ||
        !std::isfinite(best.weightedSse))
        return Result::failure("The variogram model could not be fitted.");
    return Result::success(best);
}

Outcome<VariogramFit> fitBestVariogram(const EmpiricalVariogram& v, FitWeights weights) {
    std::optional<Outcome<VariogramFit>> best;
    for (VariogramKind kind : kAllKinds) {
        Outcome<VariogramFit> f = fitVariogram(v, kind, weights);
        if (!f) {
            if (!best) best = f;
            continue;
        }
        if (!best || !best->ok() || f->weightedSse < (*best)->weightedSse) best = f;
    }
    return *best;
}

}  // namespace tarvel::geostat
