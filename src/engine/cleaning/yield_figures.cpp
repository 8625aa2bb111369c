#include <cmath>

#include "engine/cleaning/run_state.h"
#include "engine/geostat/morans_i.h"

namespace tarvel::cleaning {

YieldFigures yieldFigures(const CleanInput& in, const std::vector<double>& values,
                          const std::vector<std::uint8_t>* use) {
    std::vector<double> x, y, z;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (use != nullptr && !(*use)[i]) continue;
        if (!std::isfinite(values[i]) || !std::isfinite(in.x[i]) || !std::isfinite(in.y[i])) continue;
        x.push_back(in.x[i]);
        y.push_back(in.y[i]);
        z.push_back(values[i]);
    }
    YieldFigures f;
    f.count = static_cast<long>(z.size());
    f.mean = f.sd = f.cv = f.moranI = NAN;
    if (z.empty()) return f;
    double sum = 0;
    for (double d : z) sum += d;
    f.mean = sum / static_cast<double>(z.size());
    if (z.size() >= 2) {
        double ss = 0;
        for (double d : z) ss += (d - f.mean) * (d - f.mean);
        f.sd = std::sqrt(ss / static_cast<double>(z.size() - 1));
        if (f.mean != 0) f.cv = f.sd / f.mean;
    }
    const auto moran = geostat::moransI(x, y, z, 8);
    if (moran.ok()) f.moranI = moran->I;
    return f;
}

}  // namespace tarvel::cleaning
