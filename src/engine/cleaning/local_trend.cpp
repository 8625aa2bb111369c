#include "engine/cleaning/local_trend.h"

#include <algorithm>
#include <cmath>

namespace tarvel::cleaning {
namespace {

struct Plane {
    double a = 0, bx = 0, by = 0;
    double at(double dx, double dy) const { return a + bx * dx + by * dy; }
};

// Weighted least squares of value = a + bx dx + by dy. The slopes are held
// slightly towards 0 (a ridge of 1e-6 of the weighted spread of the
// offsets) so that neighbours on one line still give a level.
Plane fitPlane(const std::vector<Neighbour2>& near, const std::vector<double>& w) {
    double sw = 0, sx = 0, sy = 0, sv = 0;
    for (std::size_t k = 0; k < near.size(); ++k) {
        sw += w[k], sx += w[k] * near[k].dx, sy += w[k] * near[k].dy, sv += w[k] * near[k].value;
    }
    Plane p;
    if (!(sw > 0)) return p;
    const double mx = sx / sw, my = sy / sw, mv = sv / sw;
    double xx = 0, xy = 0, yy = 0, xv = 0, yv = 0;
    for (std::size_t k = 0; k < near.size(); ++k) {
        const double x = near[k].dx - mx, y = near[k].dy - my, v = near[k].value - mv;
        xx += w[k] * x * x, xy += w[k] * x * y, yy += w[k] * y * y, xv += w[k] * x * v, yv += w[k] * y * v;
    }
    const double ridge = 1e-6 * (xx + yy) + 1e-12;
    xx += ridge, yy += ridge;
    const double det = xx * yy - xy * xy;
    if (det > 0) {
        p.bx = (yy * xv - xy * yv) / det;
        p.by = (xx * yv - xy * xv) / det;
    }
    p.a = mv - p.bx * mx - p.by * my;
    return p;
}

// The middle value (rank size / 2) of v, as nth_element over all of v finds
// it. Where `guess` (a spread found close by) is near it, the counts of the
// values below a band around the guess show whether the middle value lies
// in the band; then only the band's values are searched (the narrower of
// two bands that holds it).
double middleValue(std::vector<double>& v, double guess, std::vector<double>& band) {
    const std::size_t k = v.size() / 2;
    if (v.size() >= 32 && guess > 0 && std::isfinite(guess)) {
        const double low = 0.75 * guess, high = 1.25 * guess;
        const double nearLow = 0.9 * guess, nearHigh = 1.1 * guess;
        std::size_t below = 0, inside = 0, nearBelow = 0, nearInside = 0;
        bool unordered = false;  // a NaN: the whole search, as before
        for (const double d : v) {
            below += d < low;
            inside += (d >= low) & (d < high);
            nearBelow += d < nearLow;
            nearInside += (d >= nearLow) & (d < nearHigh);
            unordered |= std::isnan(d);
        }
        const bool inNear = nearBelow <= k && k < nearBelow + nearInside;
        if (!unordered && (inNear || (below <= k && k < below + inside))) {
            const double from = inNear ? nearLow : low, to = inNear ? nearHigh : high;
            const std::size_t under = inNear ? nearBelow : below, count = inNear ? nearInside : inside;
            band.resize(count + 1);
            std::size_t j = 0;
            for (const double d : v) {
                band[j] = d;
                j += (d >= from) & (d < to);
            }
            const auto mid = band.begin() + static_cast<std::ptrdiff_t>(k - under);
            std::nth_element(band.begin(), mid, band.begin() + static_cast<std::ptrdiff_t>(count));
            return *mid;
        }
    }
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(k);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The median absolute residual of the neighbours about p; `residual` gets
// each neighbour's signed residual.
double medianAbsResidual(const std::vector<Neighbour2>& near, const Plane& p, double guess,
                         std::vector<double>& residual, std::vector<double>& scratch,
                         std::vector<double>& band) {
    residual.resize(near.size());
    scratch.resize(near.size());
    for (std::size_t k = 0; k < near.size(); ++k) {
        residual[k] = near[k].value - p.at(near[k].dx, near[k].dy);
        scratch[k] = std::fabs(residual[k]);
    }
    return middleValue(scratch, guess, band);
}

}  // namespace

LocalTrend localTrend(std::vector<Neighbour2>& near, double radius) {
    // Called once per record on each worker thread: the scratch lists are
    // the thread's own and keep their room from call to call.
    thread_local std::vector<double> w, robust, residual, scratch, band;
    // The records come in log order, so the last record's first spread is
    // a close guess at this one's.
    thread_local double lastMad = 0;
    w.resize(near.size());
    for (std::size_t k = 0; k < near.size(); ++k) {
        const double u = std::min(1.0, std::hypot(near[k].dx, near[k].dy) / radius);
        const double t = 1 - u * u * u;
        w[k] = t * t * t + 1e-3;
    }
    Plane p = fitPlane(near, w);
    const double mad = medianAbsResidual(near, p, lastMad, residual, scratch, band);
    lastMad = mad;
    double spread = 1.4826 * mad;
    if (spread > 0) {
        robust.resize(near.size());
        for (std::size_t k = 0; k < near.size(); ++k) {
            const double u = residual[k] / (4.685 * spread);
            robust[k] = w[k] * (std::fabs(u) < 1 ? (1 - u * u) * (1 - u * u) : 0);
        }
        p = fitPlane(near, robust);
        spread = 1.4826 * medianAbsResidual(near, p, mad, residual, scratch, band);
    }
    return {p.a, spread};
}

}  // namespace tarvel::cleaning
