#pragma once
// The one sort and the one order-statistic rule of the program.
//
// Samples live at positions 1..n of a float buffer (position 0 is never part
// of a sample). The sort is descending; the value at fraction p is read as:
// pos = p*n, k = floor(pos); a whole pos gives (V(k) + V(k+1)) / 2 in single
// precision, otherwise V(k+1).
//
// Large samples are never sorted: selectOrderStatistic finds the same values
// by radix selection, bit for bit equal to sorting with shelsort and reading
// orderStatistic.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tarvel::orderstats {

// Sorts V(1)..V(N) into descending order; V(0) and positions past N are
// untouched. The diminishing-gap exchange sort for small or unusual samples
// (a NaN, or a zero of each sign), a library sort otherwise, which gives the
// identical arrangement: without those, equal values are identical bits.
void shelsort(std::vector<float>& V, long N);

// The diminishing-gap exchange sort itself: gaps floor(1.5N/2), floor(g/2), ...
void gapSort(std::vector<float>& V, long N);

// The value at fraction p of V(1)..V(n) already sorted descending. An empty
// sample (n = 0) gives 0; a position past n reads V(n).
float orderStatistic(const std::vector<float>& V, long n, double p);

// The value at fraction p of V(1)..V(n) in any order, equal to sorting and
// then reading orderStatistic. V is not changed.
float selectOrderStatistic(const std::vector<float>& V, long n, double p);

// The k-th largest (1-based) of v[0..n-1]; v is not changed. k in 1..n.
float kthLargest(const float* v, std::size_t n, std::size_t k);

namespace detail {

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

// The bucket counts of the keys' top 12 bits of value(0..n-1) (four
// interleaved counts, so repeated buckets do not stall); `seen` is called
// with each value as it is made.
template <class Value, class Seen>
std::vector<std::uint32_t> keyHistogram(std::size_t n, const Value& value, const Seen& seen) {
    constexpr int kShift = 20;
    constexpr std::size_t kBuckets = std::size_t{1} << (32 - kShift);
    std::vector<std::uint32_t> counts(4 * kBuckets, 0);
    std::uint32_t* h0 = counts.data();
    std::uint32_t* h1 = h0 + kBuckets;
    std::uint32_t* h2 = h1 + kBuckets;
    std::uint32_t* h3 = h2 + kBuckets;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const float a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        seen(a);
        seen(b);
        seen(c);
        seen(d);
        ++h0[sortKey(a) >> kShift];
        ++h1[sortKey(b) >> kShift];
        ++h2[sortKey(c) >> kShift];
        ++h3[sortKey(d) >> kShift];
    }
    for (; i < n; ++i) {
        const float a = value(i);
        seen(a);
        ++h0[sortKey(a) >> kShift];
    }
    for (std::size_t b = 0; b < kBuckets; ++b) h0[b] += h1[b] + h2[b] + h3[b];
    counts.resize(kBuckets);
    return counts;
}

// The k-th and (k+1)-th largest of value(0..n-1) (1 <= k < n, NaN-free),
// given the keyHistogram of the values, by radix selection: the histogram
// finds the bucket of each rank, one more pass gathers those buckets' keys,
// and a selection among them finishes. The values are made again for that
// pass, so value(i) must give the same each time.
template <class Value>
std::pair<float, float> rankPairOf(std::size_t n, std::size_t k, const Value& value,
                                   const std::vector<std::uint32_t>& h0) {
    constexpr int kShift = 20;
    std::size_t b1 = h0.size(), above = 0;  // above: values in higher buckets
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
        const std::uint32_t key = sortKey(value(j));
        if (static_cast<std::uint64_t>(key) - low < span) keys.push_back(key);
    }
    const auto at = keys.begin() + static_cast<long>(rank - 1);
    std::nth_element(keys.begin(), at, keys.end(), std::greater<std::uint32_t>());
    const float a = fromKey(*at);
    const float b = fromKey(*std::max_element(at + 1, keys.end()));
    return {a, b};
}

template <class Value>
std::pair<float, float> rankPairOf(std::size_t n, std::size_t k, const Value& value) {
    return rankPairOf(n, k, value, keyHistogram(n, value, [](float) {}));
}

}  // namespace detail

// selectOrderStatistic of the sample value(0..n-1) without holding it: the
// values are made twice, once to count them and once to gather the few
// near the rank, so value(i) must give the same each time. Nullopt where
// the sample needs the array (n <= 64, a NaN, zeros of both signs, or a
// position that reads V(0) or past V(n)): then the caller fills one.
template <class Value>
std::optional<float> selectOrderStatisticOf(long n, double p, const Value& value) {
    if (n <= 64) return std::nullopt;
    const double pos = p * static_cast<double>(n);
    const long k = std::clamp(static_cast<long>(std::floor(pos)), 0L, n);
    const bool whole = pos == static_cast<double>(k);
    const long rank = whole ? k : k + 1;  // the larger of the two read, 1-based
    if (rank < 1 || rank >= n) return std::nullopt;
    const auto count = static_cast<std::size_t>(n);
    bool nan = false, negZero = false, posZero = false;
    const std::vector<std::uint32_t> counts = detail::keyHistogram(count, value, [&](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        nan |= (b & 0x7FFFFFFFu) > 0x7F800000u;
        negZero |= b == 0x80000000u;
        posZero |= b == 0u;
    });
    if (nan || (negZero && posZero)) return std::nullopt;
    const auto [a, b] = detail::rankPairOf(count, static_cast<std::size_t>(rank), value, counts);
    if (!whole) return a;
    float s = a + b;
    return s / 2.0f;
}

}  // namespace tarvel::orderstats
