#pragma once
// Fixed-seed Gaussian random fields on a yield-monitor layout, for
// calibration studies of the spatial tests.
//
// Layout: a combine's passes, serpentine, passSpacing apart, a point every
// pointSpacing along each pass, each point jittered by a normal offset.
// Values: mean + a Gaussian random field with gstat's Gau covariance
// psill * exp(-(h/range)^2), approximated by a sum of `cosines` random
// cosines (spectral method: frequencies drawn from the covariance's
// spectral density, a normal with variance 2/range^2 per axis), plus an
// independent normal nugget of variance `nugget`.
#include <cstdint>
#include <vector>

namespace tarvel::geostat {

struct RandomFieldOptions {
    long points = 2000;
    double passLength = 200;    // metres along a pass
    double passSpacing = 6;     // metres between passes (the swath)
    double pointSpacing = 1.5;  // metres between points along a pass
    double jitter = 0.2;        // standard deviation of each coordinate's offset
    double mean = 10;
    double psill = 1;
    double range = 20;  // Gau scale parameter
    double nugget = 0.5;
    int cosines = 500;
    std::uint64_t seed = 1;
};

struct RandomField {
    std::vector<double> x, y, z;
};

RandomField simulateRandomField(const RandomFieldOptions& options);

}  // namespace tarvel::geostat
