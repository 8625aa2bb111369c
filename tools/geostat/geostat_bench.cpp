// Times the geostatistics routines on a synthetic field of yield-monitor
// passes: the k-d tree, and what else is built on it. Prints one line per
// step: name, points, seconds.
#include "geostat/kd_tree.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "common/run_workers.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Passes 6 m apart, a point every 1.5 m along each pass, small jitter.
void passLayout(long n, std::vector<double>& x, std::vector<double>& y) {
  std::mt19937_64 gen(42);
  std::normal_distribution<double> jitter(0.0, 0.2);
  const long perPass = std::max<long>(1, static_cast<long>(std::sqrt(static_cast<double>(n) * 4.0)));
  x.resize(static_cast<std::size_t>(n));
  y.resize(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const long pass = i / perPass, along = i % perPass;
    x[static_cast<std::size_t>(i)] = 1.5 * static_cast<double>(pass % 2 ? perPass - 1 - along : along) + jitter(gen);
    y[static_cast<std::size_t>(i)] = 6.0 * static_cast<double>(pass) + jitter(gen);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 15u));
  std::vector<double> x, y;
  passLayout(n, x, y);

  auto t0 = Clock::now();
  const tarvel::geostat::KdTree tree(x, y);
  std::printf("kd_tree_build %ld %.3f\n", n, secondsSince(t0));

  t0 = Clock::now();
  std::atomic<long> checksum{0};
  tarvel::runWorkers(threads, [&](unsigned w) {
    std::vector<tarvel::geostat::Neighbour> nb;
    long sum = 0;
    for (long i = w; i < n; i += threads) {
      tree.knn(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 8, nb, i);
      sum += nb.back().index;
    }
    checksum += sum;
  });
  std::printf("kd_tree_knn8 %ld %.3f (threads %u, checksum %ld)\n", n, secondsSince(t0), threads,
              checksum.load());
  return 0;
}
