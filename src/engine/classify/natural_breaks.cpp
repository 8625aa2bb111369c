#include "engine/classify/natural_breaks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

#include "common/run_workers.h"

namespace tarvel::classify {

namespace {

// Weighted prefix sums of the values shifted by a middle value, which keeps
// the sums of squares small and the differences of them exact enough.
class SegmentCost {
public:
    SegmentCost(const std::vector<double>& values, const std::vector<double>& weights) {
        const std::size_t n = values.size();
        const double shift = values[n / 2];
        w_.resize(n + 1);
        s1_.resize(n + 1);
        s2_.resize(n + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const double y = values[i] - shift;
            w_[i + 1] = w_[i] + weights[i];
            s1_[i + 1] = s1_[i] + weights[i] * y;
            s2_[i + 1] = s2_[i] + weights[i] * y * y;
        }
    }
    // Weighted sum of squared deviations of values j .. i from their mean.
    double operator()(std::size_t j, std::size_t i) const {
        const double w = w_[i + 1] - w_[j];
        const double s = s1_[i + 1] - s1_[j];
        const double c = (s2_[i + 1] - s2_[j]) - s * s / w;
        return c > 0 ? c : 0;
    }

private:
    std::vector<double> w_, s1_, s2_;
};

struct Row {
    const std::vector<double>& previous;  // D[q-1][.]
    std::vector<double>& current;         // D[q][.]
    std::uint32_t* start;                 // J[q][.]: start of the last cluster
    const SegmentCost& cost;
    std::size_t q;
};

// Fills i = ilo .. ihi of row q knowing that its best starts lie in jlo .. jhi.
void fill(const Row& r, std::size_t ilo, std::size_t ihi, std::size_t jlo, std::size_t jhi,
          unsigned threads) {
    if (ilo > ihi) return;
    const std::size_t i = ilo + (ihi - ilo) / 2;
    const std::size_t from = std::max(jlo, r.q), to = std::min(jhi, i);
    double best = std::numeric_limits<double>::infinity();
    std::size_t bestJ = from;
    for (std::size_t j = from; j <= to; ++j) {
        const double d = r.previous[j - 1] + r.cost(j, i);
        if (d < best) {
            best = d;
            bestJ = j;
        }
    }
    r.current[i] = best;
    r.start[i] = static_cast<std::uint32_t>(bestJ);
    const bool left = i > ilo;
    if (threads > 1 && ihi - ilo > 4096) {
        runWorkers(2, [&](unsigned w) {
            if (w == 0 && left) fill(r, ilo, i - 1, jlo, bestJ, threads / 2);
            if (w == 1) fill(r, i + 1, ihi, bestJ, jhi, threads - threads / 2);
        });
        return;
    }
    if (left) fill(r, ilo, i - 1, jlo, bestJ, 1);
    fill(r, i + 1, ihi, bestJ, jhi, 1);
}

}  // namespace

std::vector<std::size_t> optimalClusterEnds(const std::vector<double>& values,
                                            const std::vector<double>& weights, std::size_t k) {
    const std::size_t n = values.size();
    if (k == 0 || k > n || weights.size() != n) return {};
    const SegmentCost cost(values, weights);
    std::vector<double> previous(n), current(n);
    for (std::size_t i = 0; i < n; ++i) previous[i] = cost(0, i);
    if (k == 1) return {n - 1};
    // starts[q * n + i]: where the last of q + 1 clusters over 0 .. i starts.
    std::vector<std::uint32_t> starts(k * n, 0);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (std::size_t q = 1; q + 1 < k; ++q) {
        const Row row{previous, current, starts.data() + q * n, cost, q};
        fill(row, q, n - 1, q, n - 1, threads);
        std::swap(previous, current);
    }
    // The last row is needed at i = n - 1 only.
    {
        const std::size_t q = k - 1;
        double best = std::numeric_limits<double>::infinity();
        std::size_t bestJ = q;
        for (std::size_t j = q; j < n; ++j) {
            const double d = previous[j - 1] + cost(j, n - 1);
            if (d < best) {
                best = d;
                bestJ = j;
            }
        }
        starts[q * n + n - 1] = static_cast<std::uint32_t>(bestJ);
    }
    std::vector<std::size_t> ends(k);
    std::size_t i = n - 1;
    for (std::size_t q = k; q-- > 0;) {
        ends[q] = i;
        const std::size_t j = q == 0 ? 0 : starts[q * n + i];
        if (q > 0) i = j - 1;
    }
    return ends;
}

}  // namespace tarvel::classify
