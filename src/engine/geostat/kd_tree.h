#pragma once
// A 2-D k-d tree over (x, y) points for nearest-neighbour and radius queries.
// The tree keeps its own copy of the coordinates; queries are const and keep
// no state, so any number of threads may query one tree at once.
#include <cstdint>
#include <span>
#include <vector>

namespace tarvel::geostat {

struct Neighbour {
    long index;    // position of the point in the spans the tree was built from
    double dist2;  // squared Euclidean distance to the query point
};

class KdTree {
public:
    // x and y must have the same length (std::invalid_argument otherwise).
    // Points with a coordinate that is not finite are left out of the tree and
    // are never returned.
    KdTree(std::span<const double> x, std::span<const double> y);

    // Number of points in the tree.
    long size() const { return static_cast<long>(index_.size()); }

    // The k nearest points to (qx, qy), nearest first, equal distances by
    // ascending index; the point with index `exclude` is skipped. Fewer than k
    // when the tree holds fewer. `out` is overwritten.
    void knn(double qx, double qy, int k, std::vector<Neighbour>& out, long exclude = -1) const;

    // Every point within distance r of (qx, qy) (boundary included), nearest
    // first, equal distances by ascending index. `out` is overwritten.
    void radius(double qx, double qy, double r, std::vector<Neighbour>& out) const;

private:
    struct Node {
        double split;         // coordinate of the splitting line (inner nodes)
        std::uint32_t begin;  // first point of the node's range in the tree order
        std::uint32_t end;    // one past its last point
        std::int32_t left;    // child nodes; -1 for a leaf
        std::int32_t right;
        std::uint8_t axis;  // 0: x, 1: y
    };
    bool splitRange(std::vector<std::uint32_t>& order, std::uint32_t begin, std::uint32_t end, int depth,
                    Node& node) const;
    std::int32_t build(std::vector<Node>& nodes, std::vector<std::uint32_t>& order, std::uint32_t begin,
                       std::uint32_t end, int depth) const;
    void buildParallel(std::vector<std::uint32_t>& order);
    // The descent both queries share: from node id, leaves to search.leaf(node),
    // the far child only while its box lies within search.bound().
    template <typename Search>
    void descend(Search& search, std::int32_t id, double boxDist2, double offx, double offy) const;
    struct KnnSearch;
    struct RadiusSearch;

    std::vector<double> x_, y_;  // coordinates in tree order
    std::vector<long> index_;    // original index of each point in tree order
    std::vector<Node> nodes_;
};

}  // namespace tarvel::geostat
