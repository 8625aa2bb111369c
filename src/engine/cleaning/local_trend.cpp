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

double medianAbsResidual(const std::vector<Neighbour2>& near, const Plane& p, std::vector<double>& scratch) {
    scratch.clear();
    for (const Neighbour2& q : near) scratch.push_back(std::fabs(q.value - p.at(q.dx, q.dy)));
    const auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), mid, scratch.end());
    return *mid;
}

}  // namespace

LocalTrend localTrend(std::vector<Neighbour2>& near, double radius) {
    // Called once per record on each worker thread: the scratch lists are
    // the thread's own and keep their room from call to call.
    thread_local std::vector<double> w, robust, scratch;
    w.resize(near.size());
    for (std::size_t k = 0; k < near.size(); ++k) {
        const double u = std::min(1.0, std::hypot(near[k].dx, near[k].dy) / radius);
        const double t = 1 - u * u * u;
        w[k] = t * t * t + 1e-3;
    }
    Plane p = fitPlane(near, w);
    double spread = 1.4826 * medianAbsResidual(near, p, scratch);
    if (spread > 0) {
        robust = w;
        for (std::size_t k = 0; k < near.size(); ++k) {
            const double u = (near[k].value - p.at(near[k].dx, near[k].dy)) / (4.685 * spread);
            robust[k] *= std::fabs(u) < 1 ? (1 - u * u) * (1 - u * u) : 0;
        }
        p = fitPlane(near, robust);
        spread = 1.4826 * medianAbsResidual(near, p, scratch);
    }
    return {p.a, spread};
}

}  // namespace tarvel::cleaning
