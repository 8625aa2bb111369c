#pragma once
// A variogram model with a nugget: spherical, exponential or Gaussian,
// parameterised as gstat's vgm(psill, model, range, nugget) takes them. For
// Exp and Gau the range is the scale a of exp(-h/a) and exp(-(h/a)^2), not
// the practical range (3a and about 1.73a).
#include <string_view>

namespace tarvel::geostat {

enum class VariogramKind { Sph, Exp, Gau };

// "Sph", "Exp" or "Gau".
std::string_view kindName(VariogramKind kind);

struct VariogramModel {
    VariogramKind kind = VariogramKind::Sph;
    double nugget = 0;  // c0
    double psill = 0;   // c, the partial sill of the structured part
    double range = 1;   // a

    double sill() const { return nugget + psill; }
    // The structured part's shape, rising from 0 at h = 0 to 1.
    double unitStructure(double h) const;
    // Semivariance: 0 at h = 0, nugget + psill * unitStructure(h) beyond.
    double gamma(double h) const;
    // 1 - unitStructure(h), computed directly so that it keeps its precision
    // where it is small.
    double unitCorrelation(double h) const;
    // Covariance sill - gamma(h): the full sill at h = 0, psill *
    // unitCorrelation(h) beyond.
    double covariance(double h) const { return h > 0 ? psill * unitCorrelation(h) : sill(); }
};

}  // namespace tarvel::geostat
