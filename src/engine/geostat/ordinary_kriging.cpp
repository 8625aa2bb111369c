#include "engine/geostat/ordinary_kriging.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <solvers.h>

#include "engine/geostat/block_kriging.h"

namespace tarvel::geostat {
namespace {

// Column c of the points whose x, y and z are all finite.
std::vector<double> keepFinite(std::span<const double> c, std::span<const double> x,
                               std::span<const double> y, std::span<const double> z) {
    if (x.size() != y.size() || x.size() != z.size())
        throw std::invalid_argument("OrdinaryKriging: x, y and z differ in length");
    std::vector<double> kept;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i])) kept.push_back(c[i]);
    return kept;
}

// Per-thread buffers, reused from one estimate to the next. Neighbouring
// targets often have the same nearest points: the Cholesky factor of their
// covariance matrix and C^-1 1 are kept for the last set of points.
struct Scratch {
    std::vector<Neighbour> neighbours;
    alglib::real_2d_array a;
    alglib::real_1d_array b;
    std::vector<double> c0;
    unsigned long owner = 0;             // the id of the OrdinaryKriging the factor belongs to
    std::vector<long> factored;          // its points, by index
    std::vector<double> covariance;      // C of the factored points, lower part, row-major m x m
    std::vector<double> lastCovariance;  // the one before
    std::vector<long> previous;          // each point's place among the points before, or -1
    std::vector<double> l;               // lower Cholesky factor of C, row-major m x m
    std::vector<double> ones;            // C^-1 1
    bool spd = false;                    // the factor exists
    std::vector<double> u;               // C^-1 c0
    unsigned long blockOwner = 0;        // the id of the OrdinaryKriging the block below belongs to
    double blockSide = -1;               // the block's side
    SquareBlock block{};                 // its points
    double blockCovariance = 0;          // C(B,B)
};

// Ids from 1; 0 marks scratch space that belongs to none. An id rather than
// the object's address, as a new object can take the place of an old one.
std::atomic<unsigned long> nextId{1};

// L L' = a (row-major n x n, lower part written into l); false when a is
// not positive definite to working precision.
bool cholesky(std::vector<double>& l, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        double d = l[j * n + j];
        for (std::size_t k = 0; k < j; ++k) d -= l[j * n + k] * l[j * n + k];
        if (!(d > 0)) return false;
        const double ljj = std::sqrt(d);
        l[j * n + j] = ljj;
        for (std::size_t i = j + 1; i < n; ++i) {
            double v = l[i * n + j];
            for (std::size_t k = 0; k < j; ++k) v -= l[i * n + k] * l[j * n + k];
            l[i * n + j] = v / ljj;
        }
    }
    return true;
}

// x = (L L')^-1 x in place.
void solveCholesky(const std::vector<double>& l, std::size_t n, std::vector<double>& x) {
    for (std::size_t i = 0; i < n; ++i) {
        double v = x[i];
        for (std::size_t k = 0; k < i; ++k) v -= l[i * n + k] * x[k];
        x[i] = v / l[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        double v = x[i];
        for (std::size_t k = i + 1; k < n; ++k) v -= l[k * n + i] * x[k];
        x[i] = v / l[i * n + i];
    }
}

}  // namespace

OrdinaryKriging::OrdinaryKriging(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> z, VariogramModel model, int nmax)
    : id_(nextId++),
      x_(keepFinite(x, x, y, z)),
      y_(keepFinite(y, x, y, z)),
      z_(keepFinite(z, x, y, z)),
      tree_(x_, y_),
      model_(model),
      nmax_(std::max(1, nmax)) {}

KrigingEstimate OrdinaryKriging::estimateWithVariance(double qx, double qy) const {
    return solve(qx, qy, 0.0);
}

KrigingEstimate OrdinaryKriging::estimateBlockWithVariance(double qx, double qy, double side) const {
    if (!(side >= 0) || !std::isfinite(side))
        throw std::invalid_argument("A block's side must be a finite number, 0 or more.");
    return solve(qx, qy, side);
}

KrigingEstimate OrdinaryKriging::solve(double qx, double qy, double side) const {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    thread_local Scratch s;
    const bool block = side > 0;
    if (block && (s.blockOwner != id_ || s.blockSide != side)) {
        s.blockOwner = id_;
        s.blockSide = side;
        s.block = squareBlock(side);
        s.blockCovariance = blockToBlockCovariance(model_, s.block);
    }
    // C(B,B) for a block, C(0) = the sill for a point.
    const double selfCovariance = block ? s.blockCovariance : model_.covariance(0.0);
    tree_.knn(qx, qy, nmax_, s.neighbours);
    const auto m = static_cast<alglib::ae_int_t>(s.neighbours.size());
    if (m == 0) return {nan, nan};
    const std::size_t n = s.neighbours.size();
    // By index, so that the same points are the same set whatever their order.
    std::sort(s.neighbours.begin(), s.neighbours.end(),
              [](const Neighbour& a, const Neighbour& b) { return a.index < b.index; });

    // In covariance form with C positive definite (a nugget, or distinct
    // points): C u = c0 and C v = 1 by Cholesky, then mu = (1'u - 1) / 1'v,
    // lambda = u - mu v, the same solution as the bordered system's.
    const bool same = s.owner == id_ && s.factored.size() == n &&
                      std::equal(s.factored.begin(), s.factored.end(), s.neighbours.begin(),
                                 [](long k, const Neighbour& nb) { return k == nb.index; });
    if (!same) {
        // The next target's points are mostly the last one's: the
        // covariances of pairs of points that stay are taken from the last
        // matrix (both lists are by index, so a pair keeps its order).
        const bool reuse = s.owner == id_;
        const std::size_t last = reuse ? s.factored.size() : 0;
        s.previous.resize(n);
        for (std::size_t i = 0, k = 0; i < n; ++i) {
            while (k < last && s.factored[k] < s.neighbours[i].index) ++k;
            s.previous[i] = k < last && s.factored[k] == s.neighbours[i].index ? static_cast<long>(k) : -1;
        }
        s.lastCovariance.swap(s.covariance);
        s.owner = id_;
        s.factored.resize(n);
        for (std::size_t i = 0; i < n; ++i) s.factored[i] = s.neighbours[i].index;
        s.covariance.assign(n * n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            const auto pi = static_cast<std::size_t>(s.factored[i]);
            s.covariance[i * n + i] = model_.covariance(0.0);
            for (std::size_t j = 0; j < i; ++j) {
                const auto pj = static_cast<std::size_t>(s.factored[j]);
                s.covariance[i * n + j] =
                    s.previous[i] >= 0 && s.previous[j] >= 0
                        ? s.lastCovariance[static_cast<std::size_t>(s.previous[i]) * last +
                                           static_cast<std::size_t>(s.previous[j])]
                        : model_.covariance(std::hypot(x_[pi] - x_[pj], y_[pi] - y_[pj]));
            }
        }
        s.l = s.covariance;
        s.spd = cholesky(s.l, n);
        if (s.spd) {
            s.ones.assign(n, 1.0);
            solveCholesky(s.l, n, s.ones);
        }
    }
    s.c0.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto p = static_cast<std::size_t>(s.neighbours[i].index);
        s.c0[i] = block ? pointToBlockCovariance(model_, s.block, x_[p] - qx, y_[p] - qy)
                        : model_.covariance(std::sqrt(s.neighbours[i].dist2));
    }
    if (s.spd) {
        s.u = s.c0;
        solveCholesky(s.l, n, s.u);
        double sumU = 0, sumV = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sumU += s.u[i];
            sumV += s.ones[i];
        }
        if (sumV != 0 && std::isfinite(sumV)) {
            const double mu = (sumU - 1) / sumV;
            double value = 0, variance = selfCovariance - mu;
            for (std::size_t i = 0; i < n; ++i) {
                const double lambda = s.u[i] - mu * s.ones[i];
                value += lambda * z_[static_cast<std::size_t>(s.neighbours[i].index)];
                variance -= lambda * s.c0[i];
            }
            if (std::isfinite(value) && std::isfinite(variance)) return {value, variance};
        }
    }

    // Not positive definite (points at one place without a nugget): the
    // bordered system by LU with partial pivoting, NaN when it is singular.
    const alglib::ae_int_t size = m + 1;
    if (s.a.rows() < size) {
        s.a.setlength(size, size);
        s.b.setlength(size);
    }
    for (alglib::ae_int_t i = 0; i < m; ++i) {
        const auto pi = static_cast<std::size_t>(s.neighbours[static_cast<std::size_t>(i)].index);
        s.a(i, i) = model_.covariance(0.0);
        for (alglib::ae_int_t j = i + 1; j < m; ++j) {
            const auto pj = static_cast<std::size_t>(s.neighbours[static_cast<std::size_t>(j)].index);
            const double c = model_.covariance(std::hypot(x_[pi] - x_[pj], y_[pi] - y_[pj]));
            s.a(i, j) = c;
            s.a(j, i) = c;
        }
        s.a(i, m) = 1.0;
        s.a(m, i) = 1.0;
        s.b(i) = s.c0[static_cast<std::size_t>(i)];
    }
    s.a(m, m) = 0.0;
    s.b(m) = 1.0;

    alglib::ae_int_t info = 0;
    alglib::rmatrixsolvefast(s.a, size, s.b, info);
    if (info <= 0) return {nan, nan};
    double value = 0, variance = selfCovariance - s.b(m);
    for (alglib::ae_int_t i = 0; i < m; ++i) {
        const auto pi = static_cast<std::size_t>(s.neighbours[static_cast<std::size_t>(i)].index);
        value += s.b(i) * z_[pi];
        variance -= s.b(i) * s.c0[static_cast<std::size_t>(i)];
    }
    if (!std::isfinite(value) || !std::isfinite(variance)) return {nan, nan};
    return {value, variance};
}

}  // namespace tarvel::geostat
