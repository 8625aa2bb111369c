/*
 * Evaluates the three model shapes as functions of h / range, and treats a distance that is zero,
 * negative or NaN as distance zero.
 */
#include "engine/geostat/variogram_model.h"

#include <cmath>

namespace tarvel::geostat {

std::string_view kindName(VariogramKind kind) {
    switch (kind) {
        case VariogramKind::Sph:
            return "Sph";
        case VariogramKind::Exp:
            return "Exp";
        case VariogramKind::Gau:
            return "Gau";
    }
    return "?";
}

double VariogramModel::unitStructure(double h) const {
    if (!(h > 0)) return 0;
    const double r = h / range;
    switch (kind) {
        case VariogramKind::Sph:
            // With range 20 and h = 10, r is 0.5 and the result is 0.5 * (1.5 - 0.125) = 0.6875.
            return r >= 1 ? 1.0 : r * (1.5 - 0.5 * r * r);
        case VariogramKind::Exp:
            // expm1 keeps the digits for small r, where 1 - exp(-r) would lose them by
            // cancellation.
            return -std::expm1(-r);
        case VariogramKind::Gau:
            return -std::expm1(-r * r);
    }
    return 1;
}

double VariogramModel::unitCorrelation(double h) const {
    if (!(h > 0)) return 1;
    const double r = h / range;
    switch (kind) {
        case VariogramKind::Sph:
            return r >= 1 ? 0.0 : 1.0 - r * (1.5 - 0.5 * r * r);
        case VariogramKind::Exp:
            return std::exp(-r);
        case VariogramKind::Gau:
            return std::exp(-r * r);
    }
    return 0;
}

double VariogramModel::gamma(double h) const {
    if (!(h > 0)) return 0;
    return nugget + psill * unitStructure(h);
}

}  // namespace tarvel::geostat
