/*
 * Holds the k-nearest and radius searches of the tree against a brute-force list of all points,
 * sorted by squared distance and then by index. The layouts range from random points to grids and
 * stacks of copies, where ties are so common that the index rule settles much of the answer.
 * Larger sets repeat the check for trees built on several threads. The last test covers empty,
 * oversized and invalid requests.
 */
#include "engine/geostat/kd_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using tarvel::geostat::KdTree;
using tarvel::geostat::Neighbour;

// Two parallel arrays: x[i] and y[i] are one point, and i is the index the tree reports.
struct Points {
    std::vector<double> x, y;
};

// Brute force: every point but `exclude`, by distance then index.
std::vector<Neighbour> allByDistance(const Points& p, double qx, double qy, long exclude) {
    std::vector<Neighbour> all;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        // Points with a non-finite coordinate are skipped because the tree leaves them out too. An
        // `exclude` of -1 matches no index, so nothing is excluded.
        if (static_cast<long>(i) == exclude || !std::isfinite(p.x[i]) || !std::isfinite(p.y[i])) continue;
        const double dx = p.x[i] - qx, dy = p.y[i] - qy;
        all.push_back(Neighbour{static_cast<long>(i), dx * dx + dy * dy});
    }
    // The index breaks ties, which leaves exactly one correct order; without it, equally distant
    // points could come in either order and the comparison would mean nothing.
    std::sort(all.begin(), all.end(), [](const Neighbour& a, const Neighbour& b) {
        return a.dist2 < b.dist2 || (a.dist2 == b.dist2 && a.index < b.index);
    });
    return all;
}

void expectSame(const std::vector<Neighbour>& got, const std::vector<Neighbour>& want) {
    // Stops this function on a difference in length, before the loop could read past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].index, want[i].index) << "rank " << i;
        // Squared distances are compared exactly, so the tree must compute them to the same double
        // as the brute force.
        EXPECT_EQ(got[i].dist2, want[i].dist2) << "rank " << i;
    }
}

Points randomPoints(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    Points p;
    for (int i = 0; i < n; ++i) {
        p.x.push_back(u(gen));
        p.y.push_back(u(gen));
    }
    return p;
}

// A regular grid: most neighbours tie in distance, so the index rule decides.
Points gridPoints(int side) {
    Points p;
    // Row by row, so the point at column c of row r has index r * side + c.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            p.x.push_back(c);
            p.y.push_back(r);
        }
    return p;
}

// Many copies of a few places (a combine standing still logs one place).
Points stackedPoints() {
    Points p;
    // 300 points at 3 places, 100 at each. A search for 30 from such a place finds only ties at
    // distance 0 and must return the lowest indices: from x = 0 they are 0, 3, 6 and so on.
    for (int i = 0; i < 300; ++i) {
        p.x.push_back(static_cast<double>(i % 3));
        p.y.push_back(0.0);
    }
    return p;
}

struct Layout {
    const char* name;
    Points points;
};

std::vector<Layout> layouts() {
    return {{"random", randomPoints(2000, 7)},
            {"grid", gridPoints(40)},
            {"stacked", stackedPoints()},
            {"single", Points{{5.0}, {5.0}}}};
}

TEST(KdTree, NearestAndRadiusMatchBruteForceWithTiesByIndex) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const Points& p = layout.points;
        const KdTree tree(p.x, p.y);
        ASSERT_EQ(tree.size(), static_cast<long>(p.x.size()));
        std::vector<Neighbour> got;
        const long n = static_cast<long>(p.x.size());
        // About a hundred queries per layout: 2000 points give a step of 20. The lower bound of 1
        // is needed for the single point, where 1 / 97 is 0 and the loop would not advance.
        for (long q = 0; q < n; q += std::max<long>(1, n / 97)) {
            const double qx = p.x[static_cast<std::size_t>(q)], qy = p.y[static_cast<std::size_t>(q)];
            for (const int k : {1, 8, 30}) {
                // With -1 the query point may find itself at distance 0; with q it must be left
                // out.
                for (const long exclude : {-1L, q}) {
                    auto want = allByDistance(p, qx, qy, exclude);
                    // Never lengthens the list: the single point, once excluded, leaves nothing to
                    // return.
                    want.resize(std::min<std::size_t>(want.size(), static_cast<std::size_t>(k)));
                    tree.knn(qx, qy, k, got, exclude);
                    expectSame(got, want);
                }
            }
            // A query off the points, and a radius exactly at a grid spacing.
            for (const double r : {0.0, 1.0, 2.5}) {
                auto want = allByDistance(p, qx + 0.25, qy, -1);
                // Only points beyond r are removed, so one at exactly r belongs to the answer.
                want.erase(std::remove_if(want.begin(), want.end(),
                                          [&](const Neighbour& nb) { return nb.dist2 > r * r; }),
                           want.end());
                tree.radius(qx + 0.25, qy, r, got);
                expectSame(got, want);
            }
        }
    }
}

// Large trees are built on several threads; their answers must be those of
// the brute force too, ties included.
TEST(KdTree, LargeTreesBuiltInParallelMatchBruteForce) {
    Points stackedMany;
    // 7 and 5 have no common factor, so the points fall on all 35 places, more than 1400 on each.
    // The eight nearest are then all copies at distance 0, chosen by index.
    for (int i = 0; i < 50000; ++i) {
        stackedMany.x.push_back(static_cast<double>(i % 7));
        stackedMany.y.push_back(static_cast<double>(i % 5));
    }
    const Layout large[] = {
        {"random", randomPoints(120000, 11)}, {"grid", gridPoints(220)}, {"stacked", stackedMany}};
    for (const Layout& layout : large) {
        SCOPED_TRACE(layout.name);
        const Points& p = layout.points;
        const KdTree tree(p.x, p.y);
        ASSERT_EQ(tree.size(), static_cast<long>(p.x.size()));
        std::vector<Neighbour> got;
        const long n = static_cast<long>(p.x.size());
        // Just 24 queries per layout, since each one sorts all the points by brute force.
        for (long q = 0; q < n; q += n / 23) {
            auto want =
                allByDistance(p, p.x[static_cast<std::size_t>(q)], p.y[static_cast<std::size_t>(q)], q);
            want.resize(8);
            tree.knn(p.x[static_cast<std::size_t>(q)], p.y[static_cast<std::size_t>(q)], 8, got, q);
            expectSame(got, want);
        }
    }
}

TEST(KdTree, EdgeCasesGiveWhatIsThere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Points p{{0.0, nan, 3.0, 1.0}, {0.0, 1.0, 0.0, 0.0}};
    const KdTree tree(p.x, p.y);
    EXPECT_EQ(tree.size(), 3);  // the point with a NaN coordinate is left out
    // Starts with a stale entry, which the first search must replace and not append to.
    std::vector<Neighbour> got{{99, 1.0}};

    tree.knn(0.0, 0.0, 10, got);  // more asked than held
    // Indices refer to the input arrays even though point 1 was dropped: the answer is 0, 3, 2
    // with squared distances 0, 1, 9.
    expectSame(got, allByDistance(p, 0.0, 0.0, -1));
    tree.knn(0.0, 0.0, 0, got);
    EXPECT_TRUE(got.empty());
    // The sign has to be tested before squaring, as (-1)^2 = 1 would let in the points at x = 0
    // and x = 1.
    tree.radius(0.0, 0.0, -1.0, got);
    EXPECT_TRUE(got.empty());
    tree.radius(0.0, 0.0, nan, got);
    EXPECT_TRUE(got.empty());

    const KdTree empty(std::vector<double>{}, std::vector<double>{});
    empty.knn(0.0, 0.0, 3, got);
    EXPECT_TRUE(got.empty());
    empty.radius(0.0, 0.0, 1.0, got);
    EXPECT_TRUE(got.empty());

    // Coordinate arrays of different length cannot form points and are refused on construction.
    EXPECT_THROW(KdTree(std::vector<double>{1.0}, std::vector<double>{}), std::invalid_argument);
}

}  // namespace
