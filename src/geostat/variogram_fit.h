#pragma once
// Fitting a variogram model with a nugget to an empirical variogram.
//
// Criterion: weighted least squares over the lags, sum of
// w_h (gamma_hat_h - gamma(h))^2 with fixed weights w_h = N_h / gamma_hat_h^2
// (the empirical semivariance, so that every lag counts by its relative
// error and by its pairs). A lag whose semivariance is below a thousandth
// of the largest is weighted as if it were that thousandth, so a lag of
// identical values cannot take all the weight. gstat's fit.variogram
// offers N_h / h^2 (fit.method 7) and N_h / gamma(h)^2 with the model's
// value (fit.method 2) instead; a model fitted here can be handed to gstat's
// vgm() as it stands.
//
// Nugget and partial sill are kept nonnegative. For each range the two are
// the exact constrained weighted least-squares solution; the range is found
// by a scan of 200 values, evenly spaced on a log scale with practical
// ranges from a tenth of the first lag's distance to four times the last
// lag's, refined by golden-section search around the best.
#include <array>

#include "geostat/empirical_variogram.h"
#include "geostat/outcome.h"
#include "geostat/variogram_model.h"

namespace tarvel::geostat {

struct VariogramFit {
  VariogramModel model;
  double weightedSse = 0;  // the criterion at the fitted parameters
};

// The given model kind fitted. Fails with a reason when there are fewer than
// three lags, every semivariance is 0, or nothing finite results.
Outcome<VariogramFit> fitVariogram(const EmpiricalVariogram& v, VariogramKind kind);

// The three kinds in the order Sph, Exp, Gau.
inline constexpr std::array<VariogramKind, 3> kAllKinds{VariogramKind::Sph, VariogramKind::Exp,
                                                        VariogramKind::Gau};

// The kind with the smallest weighted SSE (the earlier in kAllKinds on a tie).
Outcome<VariogramFit> fitBestVariogram(const EmpiricalVariogram& v);

}  // namespace tarvel::geostat
