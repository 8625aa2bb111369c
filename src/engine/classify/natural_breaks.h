#pragma once
// The optimal 1-D k-means clustering of sorted distinct values with weights.
#include <cstddef>
#include <vector>

namespace tarvel::classify {

// For strictly increasing `values` with positive `weights` (same length n)
// and 1 <= k <= n: the index of the last value of each of the k clusters
// that make the weighted sum of squared deviations from the cluster means
// smallest; clusters are runs of consecutive values, the last one ends at
// n - 1. Dynamic programming D[q][i] = min over j of D[q-1][j-1] + cost(j, i);
// the best j does not decrease with i, so each row is filled by divide and
// conquer over i in O(n log n), its top halves on several threads. Among
// equally good splits, each step back from the end takes the earliest start
// of the last cluster, so the result does not depend on the thread count.
std::vector<std::size_t> optimalClusterEnds(const std::vector<double>& values,
                                            const std::vector<double>& weights, std::size_t k);

}  // namespace tarvel::classify
