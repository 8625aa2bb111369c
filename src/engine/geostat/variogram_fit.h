#pragma once
// Fitting a variogram model with a nugget to an empirical variogram.
//
// Criterion: weighted least squares over the lags, sum of
// w_h (gamma_hat_h - gamma(h))^2, with one of three weightings (FitWeights):
// N_h / gamma(h)^2 with the fitted model's own semivariance (Cressie's
// weights, gstat's fit.method 2; the default), N_h / h^2 (gstat's default,
// fit.method 7), or N_h / gamma_hat_h^2 with the empirical semivariance.
// With the model's weights the criterion is Cressie's,
// sum N_h (gamma_hat_h / gamma(h) - 1)^2, minimised directly (the weights
// move with the model, as in gstat's iterations). With fixed weights, a lag
// whose semivariance (or distance) is below a thousandth of the largest is
// weighted as if it were that thousandth, so one lag cannot take all the
// weight. A model fitted here can
// be handed to gstat's vgm() as it stands.
//
// Why the model's weights: on yield-monitor fields the first lags hold few
// pairs, and their semivariance is the lowest; weights from the empirical
// semivariance give them most of the weight, and the fitted range follows
// their noise (a Gaussian model of a few tens of metres on one field,
// hundreds on a larger sample of the same field). N_h / h^2 favours the
// short lags too, by their distance. The model's own semivariance weights
// every lag by its pairs and its relative error under the model, so the
// fit follows the whole variogram and stays put from sample to sample.
//
// Nugget and partial sill are kept nonnegative. For each range the two are
// the exact constrained weighted least-squares solution (with the model's
// weights: the sill in closed form, the nugget's share of it by a scan and
// golden-section search); the range is found
// by a scan of 200 values, evenly spaced on a log scale with practical
// ranges from a tenth of the first lag's distance to four times the last
// lag's, refined by golden-section search around the best.
#include <array>

#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/outcome.h"
#include "engine/geostat/variogram_model.h"

namespace tarvel::geostat {

struct VariogramFit {
    VariogramModel model;
    double weightedSse = 0;  // the criterion at the fitted parameters
};

// How the lags are weighted (see above).
enum class FitWeights {
    ModelGamma,      // N_h / gamma(h)^2, gamma the fitted model (gstat fit.method 2)
    Distance,        // N_h / h^2 (gstat fit.method 7)
    EmpiricalGamma,  // N_h / gamma_hat_h^2
};

inline constexpr FitWeights kDefaultFitWeights = FitWeights::ModelGamma;

// The given model kind fitted. Fails with a reason when there are fewer than
// three lags, every semivariance is 0, or nothing finite results.
Outcome<VariogramFit> fitVariogram(const EmpiricalVariogram& v, VariogramKind kind,
                                   FitWeights weights = kDefaultFitWeights);

// The three kinds in the order Sph, Exp, Gau.
inline constexpr std::array<VariogramKind, 3> kAllKinds{VariogramKind::Sph, VariogramKind::Exp,
                                                        VariogramKind::Gau};

// The kind with the smallest weighted SSE (the earlier in kAllKinds on a tie).
// With the model's weights the SSE is Cressie's criterion, which compares
// kinds on one scale.
Outcome<VariogramFit> fitBestVariogram(const EmpiricalVariogram& v, FitWeights weights = kDefaultFitWeights);

}  // namespace tarvel::geostat
