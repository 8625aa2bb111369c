/*
 * Computes order statistics of floats held at V[1] to V[N], rank 1 being the largest. A fraction p
 * becomes the position p * n: a whole position averages two neighbouring ranks, any other takes
 * the next rank. Short inputs are copied and sorted, longer ones go through radix selection, and
 * both routes have to agree. NaN or zeros of both signs force the gap sort, because the faster
 * routes could order them differently.
 */
#include "orderstats/order_statistic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace tarvel::orderstats {

// Shell sort, largest first, with gaps from repeatedly halving 1.5 * N: N = 10 gives 7, 3, 1 and
// stops at 0.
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
// Zeros of both signs compare equal but differ in bits, so their order depends on the algorithm; a
// NaN breaks the ordering that std::sort requires.
bool hasNanOrMixedZero(const std::vector<float>& V, long N) {
    bool negZero = false, posZero = false;
    for (long i = 1; i <= N; ++i) {
        const float v = V[i];
        if (v != v) return true;
        if (v == 0.0f) (std::signbit(v) ? negZero : posZero) = true;
    }
    return negZero && posZero;
}

// Order-preserving map of a float to an unsigned key (NaN-free input).
inline std::uint32_t sortKey(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    // Negatives are inverted so that a larger magnitude gives a smaller key; the rest get the top
    // bit and land above them. -1 maps to 0x407FFFFF and 1 to 0xBF800000.
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

inline float fromKey(std::uint32_t k) {
    const std::uint32_t b = (k & 0x80000000u) ? (k & 0x7FFFFFFFu) : ~k;
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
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
    // n = 10 with p = 0.25 gives 2.5 and so V[3]; n = 20 gives exactly 5 and so the mean of V[5]
    // and V[6].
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

// k must lie between 1 and n, and v points at the first value, not at slot 0.
float kthLargest(const float* v, std::size_t n, std::size_t k) {
    // Radix selection on the order-preserving keys: 11, 11 and 10 bits.
    // Rank k from the top; each pass keeps only the bucket holding it.
    std::vector<std::uint32_t> cand;
    std::uint32_t prefix = 0, prefixMask = 0;
    std::size_t rank = k;
    const int shifts[3] = {21, 10, 0};
    const int widths[3] = {11, 11, 10};
    bool firstPass = true;
    for (int pass = 0; pass < 3; ++pass) {
        const int shift = shifts[pass];
        const std::uint32_t buckets = 1u << widths[pass];
        std::vector<std::size_t> hist(buckets, 0);
        if (firstPass) {
            for (std::size_t i = 0; i < n; ++i) ++hist[sortKey(v[i]) >> shift];
        } else {
            for (std::uint32_t key : cand) ++hist[(key >> shift) & (buckets - 1)];
        }
        std::uint32_t b = buckets;
        while (b > 0) {
            --b;
            // With 4 keys in the top bucket, rank 6 becomes rank 2 among the buckets below it.
            if (rank <= hist[b]) break;
            rank -= hist[b];
        }
        prefix |= b << shift;
        prefixMask |= (buckets - 1) << shift;
        // Keep the bucket's keys for the next pass.
        std::vector<std::uint32_t> next;
        next.reserve(hist[b]);
        if (firstPass) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t key = sortKey(v[i]);
                if ((key & prefixMask) == prefix) next.push_back(key);
            }
        } else {
            for (std::uint32_t key : cand)
                if ((key & prefixMask) == prefix) next.push_back(key);
        }
        cand.swap(next);
        firstPass = false;
    }
    return fromKey(prefix);
}

namespace {
// The (k+1)-th largest of v given that `a` is the k-th largest.
float nextBelow(const float* v, std::size_t n, float a, std::size_t k) {
    std::size_t notBelow = 0;
    float below = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        // Duplicates of a count here: in 9, 7, 7, 3 rank 2 is 7 and three values are not below it,
        // so rank 3 is 7 as well.
        if (v[i] >= a) ++notBelow;
        else if (v[i] > below) below = v[i];
    }
    return notBelow >= k + 1 ? a : below;
}
}  // namespace

float selectOrderStatistic(const std::vector<float>& V, long n, double p) {
    if (n <= 0) return 0.0f;
    const float* v = V.data() + 1;
    const std::size_t count = static_cast<std::size_t>(n);
    if (count <= 64 || hasNanOrMixedZero(V, n)) {
        // Sorts a copy, slot 0 included, so V keeps its order for the caller's next fraction.
        std::vector<float> copy(V.begin(), V.begin() + 1 + n);
        shelsort(copy, n);
        return orderStatistic(copy, n, p);
    }
    const double pos = p * static_cast<double>(n);
    long k = std::clamp(static_cast<long>(std::floor(pos)), 0L, n);
    const bool whole = pos == static_cast<double>(k);
    auto value = [&](long rank) -> float {
        if (rank <= 0) return V[0];
        return kthLargest(v, count, static_cast<std::size_t>(std::min(rank, n)));
    };
    if (!whole) return value(k + 1);
    const float a = value(k);
    // One linear scan finds the neighbouring rank and spares a second radix selection.
    const float b = (k + 1 <= n && k >= 1) ? nextBelow(v, count, a, static_cast<std::size_t>(k))
                                           : value(k + 1);
    float s = a + b;
    return s / 2.0f;
}

}  // namespace tarvel::orderstats
