/*
 * Sorts samples in descending order and reads the value at a fraction from them, by a full sort or
 * by selecting just the ranks needed. selectOrderStatistic repeats the position arithmetic of
 * orderStatistic case by case, so a change to the rule in one must be made in the other as well.
 */
#include "engine/orderstats/order_statistic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace tarvel::orderstats {

void gapSort(std::vector<float>& V, long N) {
    double g = 1.5 * static_cast<double>(N);
    for (;;) {
        // For N = 10, g starts at 15 and the gaps run 7, 3, 1; the next halving floors to 0 and
        // ends the loop.
        g = std::floor(g / 2);
        const long gap = static_cast<long>(g);
        if (gap == 0) break;
        for (long i = 1; i <= N - gap; ++i) {
            for (long j = i; j > 0; j -= gap) {
                // A comparison with a NaN is false, so such a pair is exchanged and the walk goes
                // on; where a NaN ends up depends on the input order.
                if (V[j] >= V[j + gap]) break;
                std::swap(V[j], V[j + gap]);
            }
        }
    }
}

namespace {
// True when the sample holds a NaN, or zeros of both signs: the two cases in
// which equal-comparing values may differ in their bits.
bool hasNanOrMixedZero(const float* v, std::size_t n) {
    std::uint32_t nan = 0, negZero = 0, posZero = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t b;
        std::memcpy(&b, &v[i], sizeof b);
        nan |= (b & 0x7FFFFFFFu) > 0x7F800000u;
        negZero |= b == 0x80000000u;
        posZero |= b == 0u;
    }
    return nan || (negZero && posZero);
}

bool hasNanOrMixedZero(const std::vector<float>& V, long N) {
    return N > 0 && hasNanOrMixedZero(V.data() + 1, static_cast<std::size_t>(N));
}

std::pair<float, float> rankPair(const float* v, std::size_t n, std::size_t k) {
    return detail::rankPairOf(n, k, [v](std::size_t i) { return v[i]; });
}
}  // namespace

void shelsort(std::vector<float>& V, long N) {
    if (N < 2) return;
    if (N <= 32 || hasNanOrMixedZero(V, N)) {
        gapSort(V, N);
        return;
    }
    std::sort(V.begin() + 1, V.begin() + 1 + N, std::greater<float>());
}

float orderStatistic(const std::vector<float>& V, long n, double p) {
    if (n <= 0) return 0.0f;
    const double pos = p * static_cast<double>(n);
    long k = static_cast<long>(std::floor(pos));
    k = std::clamp(k, 0L, n);
    auto at = [&](long i) { return V[static_cast<std::size_t>(std::clamp(i, 0L, n))]; };
    // With n = 10, p = 0.25 gives pos 2.5 and reads V(3), while p = 0.5 gives pos 5 and averages
    // V(5) and V(6).
    if (pos == static_cast<double>(k)) {
        float s = at(k) + at(k + 1);
        return s / 2.0f;
    }
    return at(k + 1);
}

float kthLargest(const float* v, std::size_t n, std::size_t k) {
    // rankPair also looks for the next rank and so needs k < n; the last rank is simply the
    // minimum.
    if (k >= n) return *std::min_element(v, v + n);
    return rankPair(v, n, k).first;
}

float selectOrderStatistic(const std::vector<float>& V, long n, double p) {
    if (n <= 0) return 0.0f;
    if (n <= 64 || hasNanOrMixedZero(V, n)) {
        std::vector<float> copy(V.begin(), V.begin() + 1 + n);
        shelsort(copy, n);
        return orderStatistic(copy, n, p);
    }
    const float* v = V.data() + 1;
    const auto count = static_cast<std::size_t>(n);
    const double pos = p * static_cast<double>(n);
    const long k = std::clamp(static_cast<long>(std::floor(pos)), 0L, n);
    if (pos != static_cast<double>(k)) return kthLargest(v, count, static_cast<std::size_t>(k + 1));
    // A whole pos of 0 pairs V(0) with the largest value, just as orderStatistic does after a
    // sort.
    if (k == 0) {
        float s = V[0] + *std::max_element(v, v + count);
        return s / 2.0f;
    }
    if (k >= n) return *std::min_element(v, v + count);  // past the end reads V(n)
    const auto [a, b] = rankPair(v, count, static_cast<std::size_t>(k));
    float s = a + b;
    return s / 2.0f;
}

}  // namespace tarvel::orderstats
