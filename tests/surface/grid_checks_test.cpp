// Grids that show nothing: the messages that name the value given and one
// that would work, and the grids, radii and intervals that pass.
#include "engine/surface/grid_checks.h"

#include <gtest/gtest.h>

namespace tarvel::surface {
namespace {

GridGeometry gridOf(int columns, int rows, double cell) {
    GridGeometry g;
    g.columns = columns;
    g.rows = rows;
    g.cellSize = cell;
    return g;
}

TEST(GridChecks, ACoarseGridNamesItsCellSizeAndOneThatFits) {
    struct Case {
        GridGeometry grid;
        double width, height;
        std::string message;  // empty: the grid passes
    };
    const Case cases[] = {
        {gridOf(1, 1, 100000), 280, 420,
         "A cell size of 100000 m gives a 1 × 1 grid over 280 × 420 m; try 93 m or less."},
        {gridOf(2, 3, 40), 70, 110,
         "A cell size of 40 m gives a 2 × 3 grid over 70 × 110 m; try 23 m or less."},
        {gridOf(3, 2, 0.5), 1.2, 0.9,
         "A cell size of 0.5 m gives a 3 × 2 grid over 1.2 × 0.9 m; try 0.3 m or less."},
        {gridOf(3, 3, 90), 280, 270, ""},
        {gridOf(10, 1, 2), 19, 0, ""},  // points along a line: no cell size mends it
    };
    for (const Case& k : cases) {
        const std::optional<std::string> m = tooCoarseGrid(k.grid, k.width, k.height);
        EXPECT_EQ(m.value_or(""), k.message);
    }
}

TEST(GridChecks, AShortRadiusNamesItselfAndOneThatReachesFurther) {
    // 2.5 cells, or twice the radius when that is larger, rounded up.
    EXPECT_EQ(tooShortRadius(4, 1, 4, 280, 420).value_or(""),
              "A search radius of 1 m gives 4 cells with a value over 280 × 420 m; try 10 m or more.");
    EXPECT_EQ(tooShortRadius(1, 30, 4, 280, 420).value_or(""),
              "A search radius of 30 m gives 1 cell with a value over 280 × 420 m; try 60 m or more.");
    EXPECT_FALSE(tooShortRadius(9, 1, 4, 280, 420));
}

TEST(GridChecks, NoContourLineNamesTheIntervalOrTheFlatSurface) {
    EXPECT_EQ(
        noContourLine(101.2, 120.3, 50).value_or(""),
        "A contour interval of 50 gives no contour line over the surface's range 101.2 – 120.3; try 2 or "
        "less.");
    EXPECT_EQ(noContourLine(1000, 1000, 1e-14).value_or(""),
              "The surface is 1000 in every cell: it has no contour line.");
    EXPECT_FALSE(noContourLine(95.2, 120.3, 10));
}

}  // namespace
}  // namespace tarvel::surface
