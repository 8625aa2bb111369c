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
        g = std::floor(g / 2);
        const long gap = static_cast<long>(g);
        if (gap == 0) break;
        for (long i = 1; i <= N - gap; ++i) {
            for (long j = i; j > 0; j -= gap) {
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

// Order-preserving map of a float to an unsigned key (NaN-free input).
inline std::uint32_t sortKey(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

inline float fromKey(std::uint32_t k) {
    const std::uint32_t b = (k & 0x80000000u) ? (k & 0x7FFFFFFFu) : ~k;
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The k-th and (k+1)-th largest of v[0..n-1] (1 <= k < n, NaN-free) by radix
// selection: a histogram of the keys' top 12 bits finds the bucket of each
// rank (four interleaved counts, so repeated buckets do not stall), one more
// pass gathers those buckets' keys, and a selection among them finishes.
std::pair<float, float> rankPair(const float* v, std::size_t n, std::size_t k) {
    constexpr int kShift = 20;
    constexpr std::size_t kBuckets = std::size_t{1} << (32 - kShift);
    std::vector<std::uint32_t> counts(4 * kBuckets, 0);
    std::uint32_t* h0 = counts.data();
    std::uint32_t* h1 = h0 + kBuckets;
    std::uint32_t* h2 = h1 + kBuckets;
    std::uint32_t* h3 = h2 + kBuckets;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++h0[sortKey(v[i]) >> kShift];
        ++h1[sortKey(v[i + 1]) >> kShift];
        ++h2[sortKey(v[i + 2]) >> kShift];
        ++h3[sortKey(v[i + 3]) >> kShift];
    }
    for (; i < n; ++i) ++h0[sortKey(v[i]) >> kShift];
    for (std::size_t b = 0; b < kBuckets; ++b) h0[b] += h1[b] + h2[b] + h3[b];

    std::size_t b1 = kBuckets, above = 0;  // above: values in higher buckets
    while (b1 > 0) {
        --b1;
        if (above + h0[b1] >= k) break;
        above += h0[b1];
    }
    const std::size_t rank = k - above;  // rank of the k-th within bucket b1
    std::size_t b2 = b1;                 // the bucket of the (k+1)-th
    if (rank + 1 > h0[b1]) {
        do --b2;
        while (h0[b2] == 0);
    }
    // Buckets between b2 and b1 are empty: one key range holds both.
    const std::uint64_t low = static_cast<std::uint64_t>(b2) << kShift;
    const std::uint64_t span = (static_cast<std::uint64_t>(b1 + 1) << kShift) - low;
    std::vector<std::uint32_t> keys;
    keys.reserve(h0[b1] + (b2 != b1 ? h0[b2] : 0));
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t key = sortKey(v[j]);
        if (static_cast<std::uint64_t>(key) - low < span) keys.push_back(key);
    }
    const auto at = keys.begin() + static_cast<long>(rank - 1);
    std::nth_element(keys.begin(), at, keys.end(), std::greater<std::uint32_t>());
    const float a = fromKey(*at);
    const float b = fromKey(*std::max_element(at + 1, keys.end()));
    return {a, b};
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
    if (pos == static_cast<double>(k)) {
        float s = at(k) + at(k + 1);
        return s / 2.0f;
    }
    return at(k + 1);
}

float kthLargest(const float* v, std::size_t n, std::size_t k) {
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
