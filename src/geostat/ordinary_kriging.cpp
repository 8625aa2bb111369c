/*
 * Estimates a value and its kriging variance at a point from the nearest finite data points. The
 * constructor drops every point with a non-finite coordinate or value and builds the search tree
 * on the rest. Each estimate fetches up to nmax_ neighbours, fills a covariance system with one
 * extra row for the unbiasedness condition, solves it and combines the weights. No neighbours, a
 * failed solve or a non-finite result gives NaN for both numbers.
 */
#include "geostat/ordinary_kriging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <solvers.h>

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

// Per-thread buffers, reused from one estimate to the next.
struct Scratch {
  std::vector<Neighbour> neighbours;
  alglib::real_2d_array a;
  alglib::real_1d_array b;
  std::vector<double> c0;
};

}  // namespace

// All three columns pass the same test, so index i means the same point in x_, y_, z_ and tree_.
// The tree is built from the filtered columns, so x_ and y_ must be declared before it.
OrdinaryKriging::OrdinaryKriging(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> z, VariogramModel model, int nmax)
    : x_(keepFinite(x, x, y, z)), y_(keepFinite(y, x, y, z)), z_(keepFinite(z, x, y, z)),
      tree_(x_, y_), model_(model), nmax_(std::max(1, nmax)) {}

KrigingEstimate OrdinaryKriging::estimateWithVariance(double qx, double qy) const {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  thread_local Scratch s;
  tree_.knn(qx, qy, nmax_, s.neighbours);
  const auto m = static_cast<alglib::ae_int_t>(s.neighbours.size());
  if (m == 0) return {nan, nan};

  const alglib::ae_int_t size = m + 1;
  // The buffers only grow, so the matrix may be larger than this system; the solver is given size
  // and reads just the leading block.
  if (s.a.rows() < size) {
    s.a.setlength(size, size);
    s.b.setlength(size);
  }
  s.c0.resize(static_cast<std::size_t>(m));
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
    const double c = model_.covariance(std::sqrt(s.neighbours[static_cast<std::size_t>(i)].dist2));
    // Kept apart because the solver overwrites b with the solution, while the variance needs the
    // right-hand side again.
    s.c0[static_cast<std::size_t>(i)] = c;
    s.b(i) = c;
  }
  s.a(m, m) = 0.0;
  s.b(m) = 1.0;

  alglib::ae_int_t info = 0;
  alglib::rmatrixsolvefast(s.a, size, s.b, info);
  if (info <= 0) return {nan, nan};
  // After the solve b holds the m weights, then the Lagrange multiplier. With one neighbour,
  // covariance(0) = 1 and c0 = 0.6, the weight is 1 and the multiplier -0.4, so the variance is 1
  // + 0.4 - 0.6 = 0.8.
  double value = 0, variance = model_.covariance(0.0) - s.b(m);
  for (alglib::ae_int_t i = 0; i < m; ++i) {
    const auto pi = static_cast<std::size_t>(s.neighbours[static_cast<std::size_t>(i)].index);
    value += s.b(i) * z_[pi];
    variance -= s.b(i) * s.c0[static_cast<std::size_t>(i)];
  }
  if (!std::isfinite(value) || !std::isfinite(variance)) return {nan, nan};
  return {value, variance};
}

}  // namespace tarvel::geostat
