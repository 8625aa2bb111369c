// The variogram fits side by side: reads points from a CSV file (x,y,z with
// a header line, x and y in metres), forms the empirical variogram as the
// kriging and the spatial tests do, and prints each model kind fitted under
// each weighting, and the best kind of each. With a second argument the
// lags are also written there as CSV (np,dist,gamma), for gstat's
// fit.variogram to fit the same lags.
// Usage: tarvel-variogram-fits POINTS.csv [LAGS.csv]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/variogram_fit.h"

namespace {

using namespace tarvel::geostat;

const char* weightName(FitWeights w) {
    switch (w) {
        case FitWeights::ModelGamma:
            return "N/gamma(h)^2";
        case FitWeights::Distance:
            return "N/h^2";
        case FitWeights::EmpiricalGamma:
            return "N/gammahat^2";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvel-variogram-fits POINTS.csv [LAGS.csv]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string line;
    std::getline(in, line);
    std::vector<double> x, y, z;
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream row(line);
        double a = 0, b = 0, c = 0;
        if (row >> a >> b >> c) {
            x.push_back(a);
            y.push_back(b);
            z.push_back(c);
        }
    }
    const auto v = empiricalVariogram(x, y, z);
    if (!v) {
        std::fprintf(stderr, "%s\n", v.reason().c_str());
        return 1;
    }
    std::printf("# %zu points, cutoff %.1f m, %zu lags%s\n", x.size(), v->cutoff, v->lags.size(),
                v->sampled ? " (sampled pairs)" : "");
    if (argc > 2) {
        std::ofstream lags(argv[2]);
        lags << "np,dist,gamma\n";
        lags.precision(17);
        for (const VariogramLag& l : v->lags) lags << l.pairs << ',' << l.distance << ',' << l.gamma << '\n';
    }
    for (const VariogramLag& l : v->lags)
        std::printf("lag %8.2f m  gamma %10.2f  pairs %lld\n", l.distance, l.gamma,
                    static_cast<long long>(l.pairs));
    std::printf("%-14s %-4s %10s %10s %10s %12s\n", "weights", "kind", "nugget", "psill", "range", "wSSE");
    for (FitWeights w : {FitWeights::ModelGamma, FitWeights::Distance, FitWeights::EmpiricalGamma}) {
        for (VariogramKind k : kAllKinds) {
            const auto f = fitVariogram(*v, k, w);
            if (!f) {
                std::printf("%-14s %-4s %s\n", weightName(w), std::string(kindName(k)).c_str(),
                            f.reason().c_str());
                continue;
            }
            std::printf("%-14s %-4s %10.2f %10.2f %10.2f %12.6g\n", weightName(w),
                        std::string(kindName(k)).c_str(), f->model.nugget, f->model.psill, f->model.range,
                        f->weightedSse);
        }
        const auto b = fitBestVariogram(*v, w);
        if (b)
            std::printf("%-14s best %s: nugget %.2f, psill %.2f, range %.2f m\n", weightName(w),
                        std::string(kindName(b->model.kind)).c_str(), b->model.nugget, b->model.psill,
                        b->model.range);
    }
    return 0;
}
