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
#include <cstddef>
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

}  // namespace tarvel::orderstats
