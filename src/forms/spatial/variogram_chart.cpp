#include "forms/spatial/variogram_chart.h"

#include <algorithm>

namespace tarvel::spatial {

namespace {
constexpr int kLineSegments = 120;
// Half a marker's width and height, as shares of the chart's (which is
// about three times as wide as high).
constexpr double kMarkerHalfWidth = 0.008, kMarkerHalfHeight = 0.024;
}  // namespace

void drawVariogram(form_kit::PictureBox& pic, const geostat::EmpiricalVariogram& v,
                   const geostat::VariogramModel& model) {
    pic.Cls();
    double xMax = v.cutoff;
    double yMax = model.sill();
    for (const geostat::VariogramLag& lag : v.lags) {
        xMax = std::max(xMax, lag.distance);
        yMax = std::max(yMax, lag.gamma);
    }
    if (!(xMax > 0) || !(yMax > 0)) return;
    yMax *= 1.1;
    // A margin of 4 % on each side; y grows upwards.
    pic.Scale(-0.04 * xMax, 1.04 * yMax, 1.04 * xMax, -0.04 * yMax);

    pic.Line(0, 0, xMax, 0, kVariogramPointColor);
    pic.Line(0, 0, 0, yMax, kVariogramPointColor);
    double hPrev = 0, gPrev = model.nugget;
    for (int i = 1; i <= kLineSegments; ++i) {
        const double h = xMax * i / kLineSegments;
        const double g = model.gamma(h);
        pic.Line(hPrev, gPrev, h, g, kVariogramLineColor);
        hPrev = h;
        gPrev = g;
    }
    const double dx = kMarkerHalfWidth * xMax, dy = kMarkerHalfHeight * yMax;
    for (const geostat::VariogramLag& lag : v.lags)
        pic.Box(lag.distance - dx, lag.gamma - dy, lag.distance + dx, lag.gamma + dy, kVariogramPointColor,
                true);
}

}  // namespace tarvel::spatial
