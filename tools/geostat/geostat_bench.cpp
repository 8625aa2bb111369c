// Times the geostatistics routines on a synthetic field of yield-monitor
// passes: the k-d tree, and what else is built on it. Prints one line per
// step: name, points, seconds.
#include "engine/geostat/effective_sample_size.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/kd_tree.h"
#include "engine/geostat/morans_i.h"
#include "engine/geostat/ordinary_kriging.h"
#include "engine/geostat/variogram_fit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/run_workers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the monotonic clock, so a change of the system time during a step cannot distort the
// seconds printed for it.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Passes 6 m apart, a point every 1.5 m along each pass, small jitter.
void passLayout(long n, std::vector<double>& x, std::vector<double>& y) {
    // The fixed seed makes the layout repeat from run to run on the same standard library, so
    // timings and the checksum compare like with like.
    std::mt19937_64 gen(42);
    std::normal_distribution<double> jitter(0.0, 0.2);
    // Four times as many points per pass as passes makes the field roughly square, since passes
    // lie four point spacings apart. For n = 1000000 this is sqrt(4000000) = 2000 points per pass,
    // hence 500 passes: 3000 m by 3000 m. The lower bound of 1 keeps the division and remainder
    // below defined.
    const long perPass = std::max<long>(1, static_cast<long>(std::sqrt(static_cast<double>(n) * 4.0)));
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const long pass = i / perPass, along = i % perPass;
        // Odd passes run backwards, so consecutive indices stay neighbours on the ground. With
        // 2000 points per pass, point 1999 ends pass 0 at x = 2998.5 and point 2000 opens pass 1
        // at the same x, 6 m away, both before jitter.
        x[static_cast<std::size_t>(i)] =
            1.5 * static_cast<double>(pass % 2 ? perPass - 1 - along : along) + jitter(gen);
        y[static_cast<std::size_t>(i)] = 6.0 * static_cast<double>(pass) + jitter(gen);
    }
}

}  // namespace

// The steps form a chain: the empirical variogram feeds the fit, and the fitted model feeds both
// the effective sample size and the kriging. A failure of either of the first two therefore ends
// the run with status 1.
int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The standard lets hardware_concurrency return 0 when the count is unknown; the outer max
    // turns that into one worker.
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 15u));
    std::vector<double> x, y;
    passLayout(n, x, y);

    auto t0 = Clock::now();
    const tarvel::geostat::KdTree tree(x, y);
    std::printf("kd_tree_build %ld %.3f\n", n, secondsSince(t0));

    t0 = Clock::now();
    std::atomic<long> checksum{0};
    tarvel::runWorkers(threads, [&](unsigned w) {
        // Each worker keeps its own neighbour buffer, reused from query to query, so nothing is
        // shared inside the loop.
        std::vector<tarvel::geostat::Neighbour> nb;
        long sum = 0;
        for (long i = w; i < n; i += threads) {
            tree.knn(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 8, nb, i);
            sum += nb.back().index;
        }
        // One atomic addition per worker, not one per point, keeps contention out of the measured
        // time. Printing the total also gives the queries a result that is used.
        checksum += sum;
    });
    std::printf("kd_tree_knn8 %ld %.3f (threads %u, checksum %ld)\n", n, secondsSince(t0), threads,
                checksum.load());

    // Values: a smooth surface with a 40 m wave plus noise.
    std::vector<double> z(static_cast<std::size_t>(n));
    // A generator separate from the layout's, so the noise does not depend on how many draws the
    // positions consumed.
    std::mt19937_64 gen(7);
    std::normal_distribution<double> noise(0.0, 0.5);
    // The sine repeats every 2 pi * 40, about 251 m, in x and the cosine about every 346 m in y.
    // Before noise the surface stays between 6 and 10.
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = 8.0 + std::sin(x[i] / 40.0) + std::cos(y[i] / 55.0) + noise(gen);

    t0 = Clock::now();
    const auto v = tarvel::geostat::empiricalVariogram(x, y, z);
    std::printf("empirical_variogram %ld %.3f (%s)\n", n, secondsSince(t0),
                v ? "sampled pairs" : v.reason().c_str());
    if (!v) return 1;
    t0 = Clock::now();
    const auto fit = tarvel::geostat::fitBestVariogram(*v);
    std::printf("variogram_fit %ld %.3f\n", n, secondsSince(t0));
    if (!fit) return 1;
    const auto& m = fit->model;
    std::printf("  model %s nugget %.4g psill %.4g range %.4g\n",
                std::string(tarvel::geostat::kindName(m.kind)).c_str(), m.nugget, m.psill, m.range);

    t0 = Clock::now();
    const auto moran = tarvel::geostat::moransI(x, y, z);
    // No later step needs Moran's I, so a failure prints 0 here and the run goes on.
    std::printf("morans_i %ld %.3f (I %.4f)\n", n, secondsSince(t0), moran ? moran->I : 0.0);

    t0 = Clock::now();
    const auto ne = tarvel::geostat::effectiveSampleSize(x, y, m);
    std::printf("effective_sample_size %ld %.3f (n_e %.1f)\n", n, secondsSince(t0), ne ? ne->ne : 0.0);

    // Kriging onto a grid of about 5e5 cells over the points' extent.
    t0 = Clock::now();
    const tarvel::geostat::OrdinaryKriging krige(x, y, z, m, 30);
    const double build = secondsSince(t0);
    const auto [minx, maxx] = std::minmax_element(x.begin(), x.end());
    const auto [miny, maxy] = std::minmax_element(y.begin(), y.end());
    const long cols = 800, rows = 625;
    // Restarted after the extent scan, so the grid time holds neither that scan nor the setup,
    // which is reported on its own.
    t0 = Clock::now();
    std::vector<double> grid(static_cast<std::size_t>(cols * rows));
    tarvel::runWorkers(threads, [&](unsigned w) {
        // Workers take interleaved rows and write disjoint cells, so the grid needs no lock.
        // Estimates are made at cell centres: column 0 lies 0.5/800 of the width inside the left
        // edge.
        for (long r = w; r < rows; r += threads)
            for (long c = 0; c < cols; ++c)
                grid[static_cast<std::size_t>(r * cols + c)] = krige.estimate(
                    *minx + (*maxx - *minx) * (c + 0.5) / cols, *miny + (*maxy - *miny) * (r + 0.5) / rows);
    });
    std::printf("ordinary_kriging_grid %ld %.3f (%ld cells, nmax 30, setup %.3f)\n", n, secondsSince(t0),
                cols * rows, build);
    return 0;
}
