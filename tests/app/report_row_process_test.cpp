// How a batch shares the cores among its rows: each starting row's share of
// the free cores, and the free cores handed to the running rows once no row
// waits.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "app/report_row_process.h"

namespace tarvel::app {
namespace {

// Consecutive numbers let a test state an expected list by its first core and its length. A count
// of 0 gives an empty list, meaning no free core.
std::vector<int> cores(int from, int count) {
    std::vector<int> c(static_cast<std::size_t>(count));
    std::iota(c.begin(), c.end(), from);
    return c;
}

// The share is free / starting rounded down, but one core at the least while one is free: 15 / 4
// gives 3, 2 / 5 is raised to 1, and 0 stays 0.
TEST(RowCores, AStartingRowTakesItsShareOfTheFreeCores) {
    const struct {
        const char* name;
        int free;
        std::size_t starting;
        std::size_t takes;
    } cases[] = {
        {"a core for each of as many rows as cores", 15, 15, 1},
        {"four rows on fifteen cores", 15, 4, 3},
        {"the last row to start takes all", 3, 1, 3},
        {"more rows than cores: still one", 2, 5, 1},
        {"none free", 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> freeCores = cores(0, c.free);
        const std::vector<int> taken = takeShare(freeCores, c.starting);
        EXPECT_EQ(taken, cores(0, static_cast<int>(c.takes)));
        // Cores leave from the front and the rest keep their order: 4 rows on 15 cores leave 3 to
        // 14.
        EXPECT_EQ(freeCores, cores(static_cast<int>(c.takes), c.free - static_cast<int>(c.takes)));
    }
}

TEST(RowCores, RowsStartingTogetherShareEveryCoreAndEachHasOne) {
    for (std::size_t jobs : {1u, 4u, 7u, 8u, 15u}) {
        SCOPED_TRACE(jobs);
        std::vector<int> freeCores = cores(0, 15);
        std::size_t held = 0;
        for (std::size_t started = 0; started < jobs; ++started) {
            // The divisor counts this row too, so the remainder falls to later rows: 4 jobs get 3,
            // 4, 4 and 4 of the 15 cores.
            const std::vector<int> taken = takeShare(freeCores, jobs - started);
            EXPECT_GE(taken.size(), 15 / jobs);
            EXPECT_LE(taken.size(), 15 / jobs + 1);
            held += taken.size();
        }
        EXPECT_EQ(held, 15u);
        EXPECT_TRUE(freeCores.empty());
    }
}

TEST(RowCores, FreeCoresGoToTheRowsWithFewestTheLastStartedFirst) {
    RowCores a{{0}, 1}, b{{1}, 2}, c{{2, 3}, 3}, d{{4}, 4};
    std::vector<RowCores*> rows = {&a, &b, &c, &d};
    std::vector<int> freeCores = {10, 11, 12, 13};
    // Cores go out from the back of the list: 13 to d, 12 to b, 11 to a. The four rows then hold
    // two each, so 10 goes to d again. The result gives the indexes of the grown rows in ascending
    // order, with d named once.
    const std::vector<std::size_t> grown = shareOut(freeCores, rows);
    EXPECT_TRUE(freeCores.empty());
    EXPECT_EQ(grown, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(d.cores, (std::vector<int>{4, 13, 10}));  // the last started: first, and again
    EXPECT_EQ(b.cores, (std::vector<int>{1, 12}));
    EXPECT_EQ(a.cores, (std::vector<int>{0, 11}));
    EXPECT_EQ(c.cores, (std::vector<int>{2, 3}));

    // With no row to take it, a core has to stay in the free list.
    std::vector<RowCores*> none;
    std::vector<int> left = {5};
    EXPECT_TRUE(shareOut(left, none).empty());
    EXPECT_EQ(left, std::vector<int>{5});
}

}  // namespace
}  // namespace tarvel::app
