#include "engine/surface/compare_layers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map/projection.h"
#include "surface_fixture.h"

namespace {

using namespace tarvel::surface;
using tarvel::surface::test::scatteredPoints;

// The field: 200 m x 150 m.
constexpr double kWidth = 200, kHeight = 150;

// Stays above 127 on the field (150 − 15 − 8), so the relative difference never divides by a value
// near 0.
double surfaceA(double x, double y) { return 150 + 0.2 * x - 0.1 * y + 8 * std::sin(x / 35.0); }
// B − A runs from 6 to 18 and is positive everywhere, which is why the first test can ask for a
// share of exactly 1 with B higher.
double surfaceB(double x, double y) { return surfaceA(x, y) + 12 + 6 * std::cos(y / 30.0); }
// B with a shift of 10 in its eastern half only.
double shiftedB(double x, double y) { return surfaceA(x, y) + (x > kWidth / 2 ? 10 : 0); }

CompareSource pointLayer(const std::string& name, std::vector<SurfacePoint> points,
                         const std::string& wkt = {}) {
    // The column name "Z" is fixed here and comes back in the message for too few points. An empty
    // WKT stands for a layer without a coordinate system.
    CompareSource s;
    s.name = name;
    s.column = "Z";
    s.points = std::move(points);
    s.coordinateSystemWkt = wkt;
    return s;
}

using Result = tarvel::Outcome<Comparison>;

const ComparisonLayer& layerOf(const Result& r, ComparisonKind kind) {
    for (const ComparisonLayer& l : r->layers)
        if (l.kind == kind) return l;
    throw std::runtime_error("no layer of kind " + std::to_string(static_cast<int>(kind)));
}

// Calls check(x, y, value) for every cell with a value at least `margin`
// inside the field.
template <class Check>
int forInnerCells(const Grid& g, double margin, Check check) {
    int seen = 0;
    for (int row = 0; row < g.geometry.rows; ++row)
        for (int col = 0; col < g.geometry.columns; ++col) {
            const double x = g.geometry.centreX(col), y = g.geometry.centreY(row);
            // Near the field's edge a cell has neighbours on one side only, so its value is less
            // exact; the margin leaves such cells out.
            if (x < margin || y < margin || x > kWidth - margin || y > kHeight - margin) continue;
            const double v = g.at(col, row);
            if (v == g.noData) continue;
            check(x, y, v);
            // Counts the cell even when check returned early, so the result is the number of cells
            // visited and not of those judged.
            ++seen;
        }
    return seen;
}

TEST(CompareLayers, DifferenceAndRelativeDifferenceFollowTheKnownSurfaces) {
    const auto a = scatteredPoints(30000, 0, 0, kWidth, kHeight, 1, surfaceA, 0);
    const auto b = scatteredPoints(30000, 0, 0, kWidth, kHeight, 2, surfaceB, 0);
    CompareOptions o;
    o.surface.method = Method::IDW2;
    o.surface.cellSize = 2;
    const Result r = compareLayers({pointLayer("A", a), pointLayer("B", b)}, o);
    ASSERT_TRUE(r.ok()) << r.reason();
    ASSERT_TRUE(r->difference);
    EXPECT_FALSE(r->difference->kriged);
    EXPECT_EQ(r->layers.size(), 2u);  // no "significant" without kriging
    // Interpolation error of IDW on ~1 point a square metre: well under 1 unit.
    const int diffCells =
        forInnerCells(layerOf(r, ComparisonKind::Difference).grid, 10, [](double x, double y, double v) {
            EXPECT_NEAR(v, surfaceB(x, y) - surfaceA(x, y), 0.8) << x << ", " << y;
        });
    const int relCells =
        forInnerCells(layerOf(r, ComparisonKind::Relative).grid, 10, [](double x, double y, double v) {
            EXPECT_NEAR(v, 100 * (surfaceB(x, y) / surfaceA(x, y) - 1), 0.6) << x << ", " << y;
        });
    EXPECT_GT(diffCells, 5000);
    EXPECT_EQ(diffCells, relCells);
    // The summary: the known difference's mean and SD over the same cells.
    const Grid& diff = layerOf(r, ComparisonKind::Difference).grid;
    double sum = 0, ss = 0, count = 0;
    for (int row = 0; row < diff.geometry.rows; ++row)
        for (int col = 0; col < diff.geometry.columns; ++col) {
            if (diff.at(col, row) == diff.noData) continue;
            const double x = diff.geometry.centreX(col), y = diff.geometry.centreY(row);
            const double d = surfaceB(x, y) - surfaceA(x, y);
            sum += d;
            ss += d * d;
            ++count;
        }
    const double knownMean = sum / count,
                 knownSd = std::sqrt((ss - count * knownMean * knownMean) / (count - 1));
    EXPECT_NEAR(r->difference->mean, knownMean, 0.3);
    EXPECT_NEAR(r->difference->sd, knownSd, 0.3);
    EXPECT_EQ(r->difference->shareBHigher, 1.0);
    EXPECT_EQ(r->difference->cells, layerOf(r, ComparisonKind::Difference).grid.cellsWithValue());
    // The ramp is centred on 0 and the summary goes with the grid.
    const GridColorScheme& ramp = layerOf(r, ComparisonKind::Difference).scheme;
    EXPECT_DOUBLE_EQ(ramp.low, -ramp.high);
    EXPECT_EQ(ramp.colorOf(0), tarvel::rgb(255, 255, 255));
    bool hasMean = false;
    for (const auto& [k, v] : layerOf(r, ComparisonKind::Relative).grid.metadata)
        hasMean |= k == "TARVEL_DIFFERENCE_MEAN";
    EXPECT_TRUE(hasMean);
}

TEST(CompareLayers, AShiftInOneHalfIsSignificantThereAndNowhereElse) {
    const auto a = scatteredPoints(2500, 0, 0, kWidth, kHeight, 3, surfaceA, 1.5);
    const auto b = scatteredPoints(2500, 0, 0, kWidth, kHeight, 4, shiftedB, 1.5);
    CompareOptions o;
    o.surface.method = Method::OrdinaryKriging;
    o.surface.cellSize = 4;
    const Result r = compareLayers({pointLayer("A", a), pointLayer("B", b)}, o);
    ASSERT_TRUE(r.ok()) << r.reason();
    ASSERT_TRUE(r->difference);
    ASSERT_TRUE(r->difference->kriged);
    const Grid& sig = layerOf(r, ComparisonKind::Significant).grid;
    int east = 0, eastHigher = 0, west = 0, westSignificant = 0;
    forInnerCells(sig, 10, [&](double x, double, double v) {
        if (x > kWidth / 2 + 15) {
            ++east;
            eastHigher += v == static_cast<double>(Significance::Higher) ? 1 : 0;
        } else if (x < kWidth / 2 - 15) {
            ++west;
            westSignificant += v != static_cast<double>(Significance::None) ? 1 : 0;
        }
    });
    ASSERT_GT(east, 300);
    ASSERT_GT(west, 300);
    EXPECT_GT(eastHigher, 0.95 * east);
    EXPECT_EQ(westSignificant, 0);
    // About half the common area is significantly higher, none lower.
    EXPECT_GT(r->difference->shareSigHigher, 0.4);
    EXPECT_LT(r->difference->shareSigHigher, 0.6);
    EXPECT_LT(r->difference->shareSigLower, 0.01);
}

// Relative patterns of three years: the west third always 30 % above the
// mean, the middle third always 30 % below, the east third 60 % above and
// below by turns.
double yearPattern(double x, int year) {
    // The zones end at x = 66.7 and x = 133.3. Year 1 is the one in which the east third drops to
    // 0.4; years 0 and 2 have 1.6 there.
    if (x < kWidth / 3) return 1.3;
    if (x < 2 * kWidth / 3) return 0.7;
    return year == 1 ? 0.4 : 1.6;
}
// The year is a template parameter so that each year is a plain function of x and y, the form
// scatteredPoints is given elsewhere too.
template <int Year>
double yearSurface(double x, double) {
    // The level grows from 50 to 100 to 150, so the west third yields 65, 130 and 195. Its raw
    // values are far from constant; it is stable relative to the level of its year.
    return (Year + 1) * 50.0 * yearPattern(x, Year);
}

TEST(CompareLayers, ThreeLayersLandInTheirStabilityClasses) {
    const auto y0 = scatteredPoints(20000, 0, 0, kWidth, kHeight, 5, yearSurface<0>, 0);
    const auto y1 = scatteredPoints(20000, 0, 0, kWidth, kHeight, 6, yearSurface<1>, 0);
    const auto y2 = scatteredPoints(20000, 0, 0, kWidth, kHeight, 7, yearSurface<2>, 0);
    CompareOptions o;
    o.surface.method = Method::CFWAI;
    o.surface.cellSize = 2;
    o.surface.radius = 3;
    const Result r =
        compareLayers({pointLayer("2021", y0), pointLayer("2022", y1), pointLayer("2023", y2)}, o);
    ASSERT_TRUE(r.ok()) << r.reason();
    ASSERT_TRUE(r->stability);
    EXPECT_FALSE(r->difference);
    const Grid& classes = layerOf(r, ComparisonKind::Stability).grid;
    int wrong = 0;
    const int seen = forInnerCells(classes, 8, [&](double x, double, double v) {
        // Away from the zones' borders, where a window mixes two zones.
        if (std::abs(x - kWidth / 3) < 6 || std::abs(x - 2 * kWidth / 3) < 6) return;
        const StabilityClass want = x < kWidth / 3       ? StabilityClass::HighStable
                                    : x < 2 * kWidth / 3 ? StabilityClass::LowStable
                                                         : StabilityClass::Unstable;
        wrong += v == static_cast<double>(want) ? 0 : 1;
    });
    EXPECT_GT(seen, 5000);
    EXPECT_EQ(wrong, 0);
    // A third of the area each.
    EXPECT_NEAR(r->stability->shareHighStable, 1 / 3.0, 0.03);
    EXPECT_NEAR(r->stability->shareLowStable, 1 / 3.0, 0.03);
    EXPECT_NEAR(r->stability->shareUnstable, 1 / 3.0, 0.03);
    EXPECT_NEAR(r->stability->shareHighStable + r->stability->shareLowStable + r->stability->shareUnstable, 1,
                1e-12);

    // The unstable zone's CV is ~0.6 of the mean: above a threshold of 70 %
    // it is stable, high or low by its mean relative yield.
    o.cvThreshold = 70;
    const Result loose =
        compareLayers({pointLayer("2021", y0), pointLayer("2022", y1), pointLayer("2023", y2)}, o);
    ASSERT_TRUE(loose.ok()) << loose.reason();
    EXPECT_LT(loose->stability->shareUnstable, 0.02);
}

TEST(CompareLayers, GridLayersAreComparedCellByCell) {
    Grid a;
    a.geometry = {1000, 2000, 5, 20, 10};
    a.values.assign(a.geometry.cellCount(), 0);
    Grid b = a;
    for (std::size_t c = 0; c < a.values.size(); ++c) {
        a.values[c] = 100 + static_cast<double>(c);
        b.values[c] = 2 * a.values[c];
    }
    b.values[7] = b.noData;
    CompareSource sa, sb;
    sa.name = "a.tif";
    sa.cells = cellsOfGrid(a);
    sb.name = "b.tif";
    sb.cells = cellsOfGrid(b);
    const Result r = compareLayers({sa, sb}, CompareOptions{});
    ASSERT_TRUE(r.ok()) << r.reason();
    const Grid& diff = layerOf(r, ComparisonKind::Difference).grid;
    const Grid& rel = layerOf(r, ComparisonKind::Relative).grid;
    ASSERT_EQ(diff.geometry.cellCount(), a.geometry.cellCount());
    EXPECT_EQ(r->difference->cells, a.geometry.cellCount() - 1);
    for (std::size_t c = 0; c < a.values.size(); ++c) {
        if (c == 7) {
            EXPECT_EQ(diff.values[c], diff.noData);
            continue;
        }
        EXPECT_DOUBLE_EQ(diff.values[c], a.values[c]);
        EXPECT_NEAR(rel.values[c], 100, 1e-9);
    }
}

TEST(CompareLayers, FailuresSayWhyAndGiveNoLayers) {
    const auto a = scatteredPoints(500, 0, 0, 100, 100, 8, surfaceA, 0);
    const auto far = scatteredPoints(500, 300, 300, 400, 400, 9, surfaceA, 0);
    // Overlapping boxes, but the points of an L and of its missing corner,
    // 20 m apart (the radius is 10 m): no common cell.
    std::vector<SurfacePoint> ell, corner;
    for (const SurfacePoint& p : scatteredPoints(4000, 0, 0, 100, 100, 10, surfaceA, 0)) {
        if (p.x > 60 && p.y > 60) corner.push_back(p);
        else if (p.x < 40 || p.y < 40) ell.push_back(p);
    }
    const std::string utm32 = tarvel::map::CoordinateSystem::fromEpsg(32632).wkt();
    const std::vector<SurfacePoint> two(a.begin(), a.begin() + 2);
    struct Case {
        std::string name;
        std::vector<CompareSource> sources;
        std::string message;
    };
    const Case cases[] = {
        {"apart", {pointLayer("A", a), pointLayer("B", far)}, "The layers do not overlap."},
        {"L and its corner", {pointLayer("A", ell), pointLayer("B", corner)}, "The layers do not overlap."},
        {"no system",
         {pointLayer("A", a, utm32), pointLayer("B.shp", a)},
         "B.shp has no coordinate system; the layers cannot be put on one grid."},
        {"two points",
         {pointLayer("A", a), pointLayer("B", two)},
         "The column \"Z\" has fewer than 3 points with a number."},
        {"one layer", {pointLayer("A", a)}, "Choose at least two layers to compare."},
    };
    CompareOptions o;
    o.surface.cellSize = 4;
    for (const Case& k : cases) {
        const Result r = compareLayers(k.sources, o);
        EXPECT_FALSE(r.ok()) << k.name;
        EXPECT_FALSE(r.cancelled()) << k.name;
        EXPECT_EQ(r.reason(), k.message) << k.name;
    }
    // Points on cell corners and a radius that reaches no cell centre: the
    // radius is named, not the overlap.
    const std::vector<SurfacePoint> corners{{0, 0, 1}, {8, 0, 2}, {0, 8, 3}, {8, 8, 4}};
    o.surface.cellSize = 2;  // 4 x 4 cells: a grid large enough to be drawn
    o.surface.radius = 1;
    const Result r = compareLayers({pointLayer("A", corners), pointLayer("B", corners)}, o);
    EXPECT_EQ(r.reason(), "A has no value on the common grid; a larger search radius may give some.");
}

// A grid of fewer than 3 x 3 cells over the overlap, or a radius typed that
// leaves fewer than 9 common cells, ends with the size that would work.
TEST(CompareLayers, GridsThatShowNothingNameASizeThatWorks) {
    const auto a = scatteredPoints(3000, 0, 0, 280, 420, 21, surfaceA, 0);
    const auto b = scatteredPoints(3000, 0, 0, 280, 420, 22, surfaceB, 0);
    CompareOptions o;
    o.surface.cellSize = 100000;
    Result r = compareLayers({pointLayer("A", a), pointLayer("B", b)}, o);
    ASSERT_FALSE(r.ok());
    // The overlap of the scattered points is a little inside 280 x 420.
    EXPECT_EQ(r.reason().rfind("A cell size of 100000 m gives a 1 × 1 grid over 27", 0), 0u) << r.reason();
    EXPECT_NE(r.reason().find(" m; try 9"), std::string::npos) << r.reason();
    // Points on five cell centres of a 5 x 5 grid, a radius that reaches
    // no other centre: 5 common cells.
    const std::vector<SurfacePoint> few{{0, 0, 1}, {10, 10, 1}, {1, 1, 2}, {9, 1, 3},
                                        {1, 9, 4}, {9, 9, 5},   {5, 5, 6}};
    o.surface.cellSize = 2;
    o.surface.radius = 0.5;
    r = compareLayers({pointLayer("A", few), pointLayer("B", few)}, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.reason(),
              "A search radius of 0.5 m gives 5 cells with a value over 10 × 10 m; try 5 m or more.");
}

// The ramps of B − A and B / A − 1 reach the 98th percentile, or the range
// given (the relative one as far in per cent of A's mean).
TEST(CompareLayers, TheColourRangeGivenSetsTheRampsReach) {
    const auto a = scatteredPoints(8000, 0, 0, kWidth, kHeight, 31, surfaceA, 0);
    const auto b = scatteredPoints(8000, 0, 0, kWidth, kHeight, 32, shiftedB, 0);
    CompareOptions o;
    o.surface.method = Method::IDW2;
    o.surface.cellSize = 4;
    const Result automatic = compareLayers({pointLayer("A", a), pointLayer("B", b)}, o);
    ASSERT_TRUE(automatic.ok()) << automatic.reason();
    // Half the field shifted by 10: the 98th percentile is near 10.
    const GridColorScheme& reach = layerOf(automatic, ComparisonKind::Difference).scheme;
    EXPECT_NEAR(reach.high, 10, 1);
    EXPECT_EQ(reach.low, -reach.high);
    o.colourRange = 25;
    const Result given = compareLayers({pointLayer("A", a), pointLayer("B", b)}, o);
    ASSERT_TRUE(given.ok()) << given.reason();
    EXPECT_EQ(layerOf(given, ComparisonKind::Difference).scheme.low, -25);
    EXPECT_EQ(layerOf(given, ComparisonKind::Difference).scheme.high, 25);
    // A's mean over the field is about 160 (150 + 0.2·100 − 0.1·75 − …).
    const double relative = layerOf(given, ComparisonKind::Relative).scheme.high;
    double sum = 0;
    for (const SurfacePoint& p : a) sum += p.z;
    EXPECT_NEAR(relative, 100 * 25 / (sum / static_cast<double>(a.size())), 0.5);
    // The numbers themselves do not change.
    EXPECT_EQ(given->difference->mean, automatic->difference->mean);
}

TEST(CompareLayers, CancelLeavesNothing) {
    const auto a = scatteredPoints(2000, 0, 0, 100, 100, 11, surfaceA, 0);
    int reports = 0;
    const Result r = compareLayers({pointLayer("A", a), pointLayer("B", a)}, CompareOptions{},
                                   Progress([&](double) { return ++reports < 3; }));
    EXPECT_TRUE(r.cancelled());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.reason(), "");
}

}  // namespace

namespace {

using tarvel::map::CoordinateSystem;
using tarvel::map::Point;

// A plane in longitude and latitude near 12° E, where UTM zones 32 and 33 meet.
double planeAt(double lon, double lat) { return 100 + 10000 * (lon - 12.0) + 5000 * (lat - 48.0); }

TEST(CompareLayers, AGridInAnotherZoneIsReadAtItsRightPlace) {
    const CoordinateSystem wgs84 = CoordinateSystem::fromEpsg(4326),
                           zone32 = CoordinateSystem::fromEpsg(32632),
                           zone33 = CoordinateSystem::fromEpsg(32633);
    // A: points in zone 32 every ~5 m over about 400 m x 300 m east of 12° E.
    std::vector<Point> ll;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 80; ++i) ll.push_back({12.0005 + i * 0.0000675, 48.0005 + j * 0.000045});
    std::vector<Point> xy = ll;
    ASSERT_TRUE(tarvel::map::transformPoints(wgs84, zone32, xy));
    std::vector<SurfacePoint> points;
    for (std::size_t k = 0; k < ll.size(); ++k)
        points.push_back({xy[k].x, xy[k].y, planeAt(ll[k].x, ll[k].y)});
    // B: a grid of 2 m cells in zone 33 over the same place, the plane + 10.
    std::vector<Point> box = {ll.front(), ll.back()};
    ASSERT_TRUE(tarvel::map::transformPoints(wgs84, zone33, box));
    Grid g;
    g.geometry = {std::floor(box[0].x) - 20, std::ceil(box[1].y) + 20, 2,
                  static_cast<int>((box[1].x - box[0].x) / 2) + 20,
                  static_cast<int>((box[1].y - box[0].y) / 2) + 20};
    std::vector<Point> centres;
    for (int r = 0; r < g.geometry.rows; ++r)
        for (int c = 0; c < g.geometry.columns; ++c)
            centres.push_back({g.geometry.centreX(c), g.geometry.centreY(r)});
    ASSERT_TRUE(tarvel::map::transformPoints(zone33, wgs84, centres));
    for (const Point& p : centres) g.values.push_back(planeAt(p.x, p.y) + 10);
    g.coordinateSystemWkt = zone33.wkt();

    CompareSource b;
    b.name = "b.tif";
    b.cells = cellsOfGrid(g);
    b.coordinateSystemWkt = zone33.wkt();
    CompareOptions o;
    o.surface.method = Method::IDW2;
    o.surface.cellSize = 4;
    o.surface.radius = 8;
    const Result r = compareLayers({pointLayer("a.shp", points, zone32.wkt()), b}, o);
    ASSERT_TRUE(r.ok()) << r.reason();
    // In zone 32's metres; away from the edges B − A is the 10 added, to
    // within the interpolation's error and the grid's 2 m cells (the plane
    // rises about 0.14 a metre).
    const Grid& diff = layerOf(r, ComparisonKind::Difference).grid;
    const double x0 = r->geometry.originX + 20, x1 = r->geometry.xMax() - 20;
    const double y0 = r->geometry.yMin() + 20, y1 = r->geometry.originY - 20;
    int seen = 0;
    for (int row = 0; row < diff.geometry.rows; ++row)
        for (int col = 0; col < diff.geometry.columns; ++col) {
            const double x = diff.geometry.centreX(col), y = diff.geometry.centreY(row);
            if (x < x0 || x > x1 || y < y0 || y > y1 || diff.at(col, row) == diff.noData) continue;
            EXPECT_NEAR(diff.at(col, row), 10, 0.5) << x << ", " << y;
            ++seen;
        }
    EXPECT_GT(seen, 3000);
}

}  // namespace
