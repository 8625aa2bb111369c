// Times the classification of N values (default 10^6) into K classes
// (default 7) by each method, RUNS times (default 7), and prints the median
// and the range of the wall times. The values are yield-like: lognormal with
// a few surges, all distinct, from a fixed seed.
//   tarvel-classify-bench [N] [K] [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/classify/class_breaks.h"

int main(int argc, char** argv) {
    using namespace tarvel::classify;
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int k = argc > 2 ? std::atoi(argv[2]) : 7;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    if (n < 1 || k < 1 || runs < 1) {
        std::fprintf(stderr, "usage: tarvel-classify-bench [N] [K] [RUNS]\n");
        return 2;
    }
    std::mt19937_64 gen(1);
    std::lognormal_distribution<double> yield(5.2, 0.35);
    std::uniform_real_distribution<double> surge(400, 700);
    std::vector<double> values(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 500 == 0 ? surge(gen) : yield(gen);
    std::printf("%ld values, %d classes, %d runs (median, fastest .. slowest)\n", n, k, runs);
    for (const Method m : kMethods) {
        std::vector<double> seconds;
        std::size_t classes = 0;
        for (int r = 0; r < runs; ++r) {
            const auto start = std::chrono::steady_clock::now();
            const Classes c = classBreaks(m, values, 0, 1e9, k);
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            classes = c.ranges.size();
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%-24s %zu classes  %.3f s  (%.3f .. %.3f)\n", methodCaption(m).c_str(), classes,
                    seconds[seconds.size() / 2], seconds.front(), seconds.back());
    }
    return 0;
}
