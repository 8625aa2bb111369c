#include "engine/geostat/kd_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/geostat/chunked_work.h"

namespace tarvel::geostat {
namespace {

constexpr std::uint32_t kLeafSize = 12;

bool before(double d2a, long ia, double d2b, long ib) { return d2a < d2b || (d2a == d2b && ia < ib); }

}  // namespace

KdTree::KdTree(std::span<const double> x, std::span<const double> y) {
    if (x.size() != y.size()) throw std::invalid_argument("KdTree: x and y differ in length");
    if (x.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("KdTree: too many points");
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) index_.push_back(static_cast<long>(i));
    const std::size_t n = index_.size();
    x_.resize(n);
    y_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        x_[i] = x[static_cast<std::size_t>(index_[i])];
        y_[i] = y[static_cast<std::size_t>(index_[i])];
    }
    if (n == 0) return;

    // Build over a permutation of the points, then put the coordinates into
    // the tree order once.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    buildParallel(order);
    std::vector<double> tx(n), ty(n);
    std::vector<long> ti(n);
    for (std::size_t i = 0; i < n; ++i) {
        tx[i] = x_[order[i]];
        ty[i] = y_[order[i]];
        ti[i] = index_[order[i]];
    }
    x_ = std::move(tx);
    y_ = std::move(ty);
    index_ = std::move(ti);
}

// Where a node's range splits: at its median along the wider side of its
// bounding box. False when the range stays a leaf.
bool KdTree::splitRange(std::vector<std::uint32_t>& order, std::uint32_t begin, std::uint32_t end, int depth,
                        Node& node) const {
    if (end - begin <= kLeafSize || depth > 60) return false;
    double minx = x_[order[begin]], maxx = minx, miny = y_[order[begin]], maxy = miny;
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        const double px = x_[order[i]], py = y_[order[i]];
        minx = std::min(minx, px);
        maxx = std::max(maxx, px);
        miny = std::min(miny, py);
        maxy = std::max(maxy, py);
    }
    if (maxx == minx && maxy == miny) return false;  // all at one place: stays a leaf
    const std::uint8_t axis = (maxx - minx) >= (maxy - miny) ? 0 : 1;
    const std::vector<double>& c = axis == 0 ? x_ : y_;

    // Points before mid are <= split, points from mid on are >= split.
    const std::uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) { return c[a] < c[b]; });
    node.split = c[order[mid]];
    node.axis = axis;
    return true;
}

std::int32_t KdTree::build(std::vector<Node>& nodes, std::vector<std::uint32_t>& order, std::uint32_t begin,
                           std::uint32_t end, int depth) const {
    const auto id = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(Node{0.0, begin, end, -1, -1, 0});
    Node split = nodes.back();
    if (!splitRange(order, begin, end, depth, split)) return id;
    const std::uint32_t mid = begin + (end - begin) / 2;
    split.left = build(nodes, order, begin, mid, depth + 1);
    split.right = build(nodes, order, mid, end, depth + 1);
    nodes[static_cast<std::size_t>(id)] = split;
    return id;
}

// The same tree as build() from the root, made on several threads: the top
// levels are split one level at a time (the nodes of a level in parallel),
// then the subtrees under them are built in parallel and appended. Each
// range is split exactly as build() splits it, so the points' order, and
// with it every query's answer, does not depend on the thread count.
void KdTree::buildParallel(std::vector<std::uint32_t>& order) {
    const auto n = static_cast<std::uint32_t>(order.size());
    nodes_.clear();
    nodes_.reserve(4 * (n / kLeafSize + 1));
    nodes_.push_back(Node{0.0, 0, n, -1, -1, 0});
    constexpr std::uint32_t kSerialBelow = 1u << 15;
    const std::size_t wanted = 4 * workerCount();
    std::vector<std::int32_t> level{0};
    int depth = 0;
    while (!level.empty() && level.size() < wanted &&
           nodes_[static_cast<std::size_t>(level[0])].end -
                   nodes_[static_cast<std::size_t>(level[0])].begin >=
               kSerialBelow) {
        std::vector<Node> split(level.size());
        std::vector<char> splits(level.size(), 0);
        forEachChunk(static_cast<std::int64_t>(level.size()), 1,
                     [&](std::int64_t, std::int64_t b, std::int64_t) {
                         const auto k = static_cast<std::size_t>(b);
                         split[k] = nodes_[static_cast<std::size_t>(level[k])];
                         splits[k] = splitRange(order, split[k].begin, split[k].end, depth, split[k]);
                     });
        std::vector<std::int32_t> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            if (!splits[k]) continue;
            Node& node = split[k];
            const std::uint32_t mid = node.begin + (node.end - node.begin) / 2;
            node.left = static_cast<std::int32_t>(nodes_.size());
            nodes_.push_back(Node{0.0, node.begin, mid, -1, -1, 0});
            node.right = static_cast<std::int32_t>(nodes_.size());
            nodes_.push_back(Node{0.0, mid, node.end, -1, -1, 0});
            nodes_[static_cast<std::size_t>(level[k])] = node;
            next.push_back(node.left);
            next.push_back(node.right);
        }
        level = std::move(next);
        ++depth;
    }

    // The open nodes of the last level: each subtree into its own list, then
    // appended with its indices moved; its root takes the open node's place.
    std::vector<std::vector<Node>> subtrees(level.size());
    forEachChunk(static_cast<std::int64_t>(level.size()), 1, [&](std::int64_t, std::int64_t b, std::int64_t) {
        const auto k = static_cast<std::size_t>(b);
        const Node& open = nodes_[static_cast<std::size_t>(level[k])];
        build(subtrees[k], order, open.begin, open.end, depth);
    });
    for (std::size_t k = 0; k < level.size(); ++k) {
        const std::vector<Node>& sub = subtrees[k];
        // Local index i >= 1 goes to base + i - 1; local 0 is the open node.
        const auto base = static_cast<std::int32_t>(nodes_.size());
        auto moved = [&](std::int32_t i) { return i <= 0 ? i : base + i - 1; };
        for (std::size_t i = 1; i < sub.size(); ++i) {
            Node node = sub[i];
            node.left = moved(node.left);
            node.right = moved(node.right);
            nodes_.push_back(node);
        }
        Node root = sub[0];
        root.left = moved(root.left);
        root.right = moved(root.right);
        nodes_[static_cast<std::size_t>(level[k])] = root;
    }
}

template <typename Search>
void KdTree::descend(Search& search, std::int32_t id, double boxDist2, double offx, double offy) const {
    const Node& n = nodes_[static_cast<std::size_t>(id)];
    if (n.left < 0) return search.leaf(n);
    const double diff = (n.axis == 0 ? search.qx : search.qy) - n.split;
    const std::int32_t nearChild = diff <= 0 ? n.left : n.right;
    const std::int32_t farChild = diff <= 0 ? n.right : n.left;
    descend(search, nearChild, boxDist2, offx, offy);
    const double off2 = diff * diff;
    const double farDist2 = boxDist2 - (n.axis == 0 ? offx : offy) + off2;
    if (farDist2 <= search.bound()) {
        if (n.axis == 0) descend(search, farChild, farDist2, off2, offy);
        else descend(search, farChild, farDist2, offx, off2);
    }
}

// Best-k list kept sorted by (dist2, index); the bound is the k-th entry once
// the list is full. Subtrees whose box lies farther than the bound are
// skipped; at exactly the bound they are still visited, since a point there
// can win on its index.
struct KdTree::KnnSearch {
    const KdTree& tree;
    double qx, qy;
    std::size_t k;
    long exclude;
    std::vector<Neighbour>& best;

    double bound() const {
        return best.size() < k ? std::numeric_limits<double>::infinity() : best.back().dist2;
    }

    void offer(double d2, long idx) {
        if (idx == exclude) return;
        if (best.size() == k && !before(d2, idx, best.back().dist2, best.back().index)) return;
        if (best.size() < k) best.push_back(Neighbour{idx, d2});
        std::size_t pos = best.size() - 1;
        while (pos > 0 && before(d2, idx, best[pos - 1].dist2, best[pos - 1].index)) {
            best[pos] = best[pos - 1];
            --pos;
        }
        best[pos] = Neighbour{idx, d2};
    }

    void leaf(const Node& n) {
        for (std::uint32_t i = n.begin; i < n.end; ++i) {
            const double dx = tree.x_[i] - qx, dy = tree.y_[i] - qy;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= bound()) offer(d2, tree.index_[i]);
        }
    }
};

void KdTree::knn(double qx, double qy, int k, std::vector<Neighbour>& out, long exclude) const {
    out.clear();
    if (k <= 0 || nodes_.empty()) return;
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(k), index_.size());
    out.reserve(wanted);
    KnnSearch search{*this, qx, qy, wanted, exclude, out};
    descend(search, 0, 0.0, 0.0, 0.0);
}

struct KdTree::RadiusSearch {
    const KdTree& tree;
    double qx, qy, r2;
    std::vector<Neighbour>& found;

    double bound() const { return r2; }

    void leaf(const Node& n) {
        for (std::uint32_t i = n.begin; i < n.end; ++i) {
            const double dx = tree.x_[i] - qx, dy = tree.y_[i] - qy;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= r2) found.push_back(Neighbour{tree.index_[i], d2});
        }
    }
};

void KdTree::radius(double qx, double qy, double r, std::vector<Neighbour>& out) const {
    out.clear();
    if (!(r >= 0) || nodes_.empty()) return;
    RadiusSearch search{*this, qx, qy, r * r, out};
    descend(search, 0, 0.0, 0.0, 0.0);
    std::sort(out.begin(), out.end(), [](const Neighbour& a, const Neighbour& b) {
        return before(a.dist2, a.index, b.dist2, b.index);
    });
}

}  // namespace tarvel::geostat
