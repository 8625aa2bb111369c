// The bucket grid's queries against a brute-force search: every point within
// the radius, and the k nearest points in the k-d tree's order (by distance,
// equal distances by index), on point sets that make ties and edge cases.
#include "engine/cleaning/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tarvel::cleaning {
namespace {

struct Points {
    std::string name;
    std::vector<double> x, y;
};

std::vector<Points> pointSets() {
    std::vector<Points> sets;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    Points spread{"spread evenly", {}, {}};
    for (int i = 0; i < 1500; ++i)
        spread.x.push_back(400000 + 300 * unit(random)), spread.y.push_back(4.6e6 + 200 * unit(random));
    sets.push_back(spread);
    // Passes 9 m apart with a record every 2 m: neighbours in rows, many at
    // equal distances.
    Points passes{"passes", {}, {}};
    for (int pass = 0; pass < 10; ++pass)
        for (int r = 0; r < 100; ++r) passes.x.push_back(2.0 * r), passes.y.push_back(9.0 * pass);
    sets.push_back(passes);
    // Repeated places: equal distances, distance 0 included.
    Points repeated{"repeated places", {}, {}};
    for (int i = 0; i < 1000; ++i)
        repeated.x.push_back(std::floor(10 * unit(random))),
            repeated.y.push_back(std::floor(6 * unit(random)));
    sets.push_back(repeated);
    // A dense cluster and a few far points: rings far outside the cluster.
    Points cluster{"cluster and far points", {}, {}};
    for (int i = 0; i < 800; ++i) cluster.x.push_back(unit(random)), cluster.y.push_back(unit(random));
    for (int i = 0; i < 5; ++i) cluster.x.push_back(1000.0 * i), cluster.y.push_back(-500.0 * i);
    sets.push_back(cluster);
    Points line{"on one line", {}, {}};
    for (int i = 0; i < 500; ++i) line.x.push_back(3 * unit(random)), line.y.push_back(5);
    sets.push_back(line);
    sets.push_back(Points{"fewer than k", {1, 2, 4, 8}, {0, 1, 0, 1}});
    return sets;
}

struct Found {
    double dist2;
    std::size_t index;
};

std::vector<Found> allByDistance(const Points& p, std::size_t i) {
    std::vector<Found> all;
    for (std::size_t j = 0; j < p.x.size(); ++j) {
        if (j == i) continue;
        const double dx = p.x[j] - p.x[i], dy = p.y[j] - p.y[i];
        all.push_back({dx * dx + dy * dy, j});
    }
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
        return a.dist2 < b.dist2 || (a.dist2 == b.dist2 && a.index < b.index);
    });
    return all;
}

TEST(PointGrid, NearestAreThoseOfABruteForceSearch) {
    const std::size_t ks[] = {1, 8, 40};
    for (const Points& p : pointSets()) {
        // The grid for nearest points, and one of much wider buckets.
        const PointGrid grids[] = {PointGrid::forNearest(p.x, p.y), PointGrid(p.x, p.y, 50)};
        std::vector<PointGrid::Near> got;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            const std::vector<Found> all = allByDistance(p, i);
            for (const PointGrid& grid : grids)
                for (const std::size_t k : ks) {
                    grid.nearest(i, k, got);
                    const std::size_t want = std::min(k, all.size());
                    ASSERT_EQ(got.size(), want) << p.name << ", k " << k << ", point " << i;
                    for (std::size_t r = 0; r < want; ++r) {
                        ASSERT_EQ(got[r].index, all[r].index)
                            << p.name << ", k " << k << ", point " << i << ", rank " << r;
                        ASSERT_EQ(got[r].dist2, all[r].dist2) << p.name << ", k " << k << ", point " << i;
                    }
                }
        }
    }
}

TEST(PointGrid, NeighboursAreEveryPointWithinTheRadius) {
    const double radii[] = {0.5, 3.0, 27.43};
    for (const Points& p : pointSets()) {
        std::vector<PointGrid> grids;
        for (const double r : radii) grids.emplace_back(p.x, p.y, r);
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            const std::vector<Found> all = allByDistance(p, i);
            for (std::size_t g = 0; g < grids.size(); ++g) {
                std::vector<std::size_t> got, want;
                grids[g].forNeighbours(i, [&](std::size_t j) { got.push_back(j); });
                // The list holds the same points in the order of the visits.
                std::vector<std::uint32_t> listed;
                grids[g].neighbours(i, listed);
                ASSERT_TRUE(std::equal(got.begin(), got.end(), listed.begin(), listed.end()))
                    << p.name << ", radius " << radii[g] << ", point " << i;
                for (const Found& f : all)
                    if (f.dist2 <= radii[g] * radii[g]) want.push_back(f.index);
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(got, want) << p.name << ", radius " << radii[g] << ", point " << i;
            }
        }
    }
}

// A log large enough to be sorted into the buckets in parts on several
// threads: the points of a bucket still come by ascending index (the parts'
// shares one after the other), here many points at each of a few places.
TEST(PointGrid, ALargeLogSortedInPartsKeepsEachBucketByAscendingIndex) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> place(0, 59);
    Points p{"many points at each place", {}, {}};
    for (int i = 0; i < 300000; ++i) p.x.push_back(place(random)), p.y.push_back(0.5 * place(random));
    const PointGrid grid(p.x, p.y, 1.5);
    const PointGrid nearestGrid = PointGrid::forNearest(p.x, p.y);
    std::vector<PointGrid::Near> near;
    for (std::size_t i = 0; i < p.x.size(); i += 9973) {
        std::vector<std::size_t> got, want;
        double lastX = NAN, lastY = NAN;
        std::size_t last = 0;
        grid.forNeighbours(i, [&](std::size_t j) {
            if (p.x[j] == lastX && p.y[j] == lastY) {
                EXPECT_LT(last, j) << "point " << i;
            }
            lastX = p.x[j], lastY = p.y[j], last = j;
            got.push_back(j);
        });
        const std::vector<Found> all = allByDistance(p, i);
        for (const Found& f : all)
            if (f.dist2 <= 1.5 * 1.5) want.push_back(f.index);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << "point " << i;
        nearestGrid.nearest(i, 8, near);
        ASSERT_EQ(near.size(), 8u);
        for (std::size_t r = 0; r < 8; ++r) {
            EXPECT_EQ(near[r].index, all[r].index) << "point " << i << ", rank " << r;
            EXPECT_EQ(near[r].dist2, all[r].dist2) << "point " << i << ", rank " << r;
        }
    }
}

}  // namespace
}  // namespace tarvel::cleaning
