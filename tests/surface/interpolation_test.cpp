#include "engine/surface/interpolation.h"

#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/surface/contour_job.h"
#include "engine/surface/grid_layout.h"
#include "surface_fixture.h"

namespace tarvel::surface {
namespace {

using test::TempFolder;

double wavy(double x, double y) { return 100 + 20 * std::sin(x / 7) + 15 * std::cos(y / 5); }
double linear(double x, double y) { return 10 + 3 * x - 2 * y; }

GridGeometry smallGrid() { return {0, 40, 2, 30, 20}; }

// Scattered points with a hole in the middle (cells there are far from every
// point) and three points right on cell centres.
std::vector<SurfacePoint> fieldWithHole() {
    std::vector<SurfacePoint> pts;
    for (const SurfacePoint& p : test::scatteredPoints(500, 0, 0, 60, 40, 7, wavy, 5))
        if (!(p.x > 20 && p.x < 38 && p.y > 10 && p.y < 28)) pts.push_back(p);
    pts.push_back({5, 35, 111});
    pts.push_back({45, 5, 77});
    pts.push_back({13, 13, 90});
    return pts;
}

TEST(Methods, OneTableOfCaptionsFullNamesAndEngines) {
    struct Case {
        Method method;
        const char* caption;
        Kernel kernel;
        double power;
    };
    // In the order of the option buttons.
    const Case cases[] = {{Method::IDW1, "IDW1", Kernel::NearestInverseDistance, 1},
                          {Method::CFWAI, "CFWAI", Kernel::WindowAverage, 0},
                          {Method::OrdinaryKriging, "Ord. Kriging", Kernel::OrdinaryKriging, 0},
                          {Method::IDW2, "IDW2", Kernel::NearestInverseDistance, 2},
                          {Method::CFWPAI, "CFWPAI", Kernel::WindowInverseDistance, 2},
                          {Method::NaturalNeighbour, "Nat. Neighbor.", Kernel::NaturalNeighbour, 0}};
    std::set<std::string_view> fullNames;
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(methodAt(i), c.method);
        EXPECT_EQ(captionOf(c.method), c.caption);
        EXPECT_EQ(methodRow(c.method).kernel, c.kernel);
        EXPECT_EQ(methodRow(c.method).power, c.power);
        EXPECT_FALSE(fullNameOf(c.method).empty());
        fullNames.insert(fullNameOf(c.method));
    }
    EXPECT_EQ(fullNames.size(), 6u);
    EXPECT_FALSE(methodAt(-1).has_value());
    EXPECT_FALSE(methodAt(6).has_value());
    InterpolationSettings s;
    EXPECT_EQ(gdalGridAlgorithm(Method::IDW2, s), "invdistnn:power=2:radius=10:max_points=12:nodata=-9999");
    EXPECT_EQ(gdalGridAlgorithm(Method::NaturalNeighbour, s), "");
}

// Each gdal_grid method against gdal_grid itself, same points, parameters
// and grid: cell for cell.
TEST(Methods, EqualGdalGridCellForCell) {
    if (!test::haveProgram("gdal_grid")) GTEST_SKIP() << "gdal_grid is not installed";
    TempFolder tmp;
    const std::vector<SurfacePoint> pts = fieldWithHole();
    const std::string shp = tmp.file("pts.shp");
    test::writePointShapefile(shp, pts);
    const GridGeometry g = smallGrid();
    InterpolationSettings s;
    s.radius = 4.5;
    s.maxPoints = 5;
    for (Method m : {Method::IDW1, Method::IDW2, Method::CFWAI, Method::CFWPAI}) {
        SCOPED_TRACE(std::string(captionOf(m)));
        const std::string tif = tmp.file(std::string(captionOf(m)) + ".tif");
        const std::string cmd =
            "gdal_grid -q -zfield Z -l pts -txe 0 60 -tye 0 40 -outsize 30 20 -ot Float64 "
            "-of GTiff -a " +
            gdalGridAlgorithm(m, s) + " " + shp + " " + tif;
        ASSERT_EQ(test::runCommand(cmd), 0) << cmd;
        const Grid ref = test::readRaster(tif);
        ASSERT_EQ(ref.geometry.columns, g.columns);
        ASSERT_EQ(ref.geometry.rows, g.rows);
        ASSERT_DOUBLE_EQ(ref.geometry.originY, g.originY);  // north-up, row 0 at the top
        const Grid ours = interpolate(pts, g, m, s);
        std::size_t empty = 0, mismatches = 0;
        for (std::size_t i = 0; i < ours.values.size(); ++i) {
            const double a = ours.values[i], b = ref.values[i];
            empty += b == s.noData;
            if (a == b) continue;
            if (a == s.noData || b == s.noData || std::abs(a - b) > 1e-9 * std::abs(b)) {
                if (++mismatches < 5) ADD_FAILURE() << "cell " << i << ": " << a << " vs gdal_grid " << b;
            }
        }
        EXPECT_EQ(mismatches, 0u);
        EXPECT_GT(empty, 10u);  // the hole has no values
        EXPECT_LT(empty, ours.values.size() / 3);
        // A point on a cell centre gives the weighted methods its value.
        if (m != Method::CFWAI) {
            EXPECT_EQ(ours.at(2, 2), 111);
        }
    }
}

// Every method leaves the cells farther than the radius from every point
// without a value, and gives the others one.
TEST(Methods, SurfaceKeepsToThePoints) {
    const std::vector<SurfacePoint> pts = fieldWithHole();
    const GridGeometry g = smallGrid();
    InterpolationSettings s;
    s.radius = 4.5;
    for (Method m : {Method::IDW1, Method::IDW2, Method::CFWAI, Method::CFWPAI, Method::NaturalNeighbour,
                     Method::OrdinaryKriging}) {
        SCOPED_TRACE(std::string(captionOf(m)));
        const Grid grid = interpolate(pts, g, m, s);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                double d2 = HUGE_VAL;
                for (const SurfacePoint& p : pts)
                    d2 = std::min(d2, std::pow(p.x - g.centreX(c), 2) + std::pow(p.y - g.centreY(r), 2));
                EXPECT_EQ(grid.at(c, r) != s.noData, d2 <= s.radius * s.radius) << c << "," << r;
            }
    }
}

TEST(Kriging, FittedModelInTheMetadataAndDataValueOnADataPoint) {
    const Grid grid = interpolate(fieldWithHole(), smallGrid(), Method::OrdinaryKriging, {});
    std::map<std::string, std::string> meta(grid.metadata.begin(), grid.metadata.end());
    EXPECT_TRUE(meta["KRIGING_MODEL"] == "Sph" || meta["KRIGING_MODEL"] == "Exp" ||
                meta["KRIGING_MODEL"] == "Gau");
    for (const char* key : {"KRIGING_NUGGET", "KRIGING_PSILL", "KRIGING_RANGE"})
        EXPECT_GE(std::stod(meta[key]), 0) << key;
    EXPECT_EQ(meta["KRIGING_NMAX"], "30");
    EXPECT_NEAR(grid.at(2, 2), 111, 1e-9);
    const auto range = *grid.range();
    EXPECT_GT(range.first, 40);
    EXPECT_LT(range.second, 160);
}

// Points that share a position are one point of their mean value to
// kriging: two copies of a field give that field's surface, not an empty one,
// and a point given three times leaves no hole.
TEST(Kriging, PointsAtOnePositionAreAveragedFirst) {
    const std::vector<SurfacePoint> field = fieldWithHole();
    std::vector<SurfacePoint> twice = field;
    twice.insert(twice.end(), field.begin(), field.end());
    std::vector<SurfacePoint> thrice = field, averaged = field;
    thrice.push_back({5, 35, 121});
    thrice.push_back({5, 35, 131});
    averaged[averaged.size() - 3].z = (111.0 + 121 + 131) / 3;
    const struct {
        const char* what;
        std::vector<SurfacePoint> points, same;
    } cases[] = {{"every point twice", twice, field}, {"one point three times", thrice, averaged}};
    for (const auto& c : cases) {
        const Grid grid = interpolate(c.points, smallGrid(), Method::OrdinaryKriging, {});
        const Grid expected = interpolate(c.same, smallGrid(), Method::OrdinaryKriging, {});
        EXPECT_EQ(grid.values, expected.values) << c.what;
        EXPECT_EQ(grid.range(), expected.range()) << c.what;
    }
}

TEST(NaturalNeighbour, DataValueOnDataPointsAndLinearFieldKept) {
    // Points on the centres of scattered cells: the surface holds their values there.
    std::vector<SurfacePoint> onCentres;
    const GridGeometry g = smallGrid();
    for (const SurfacePoint& p : test::scatteredPoints(150, 0, 0, 60, 40, 3, wavy, 10)) {
        const int c = std::min(29, static_cast<int>(p.x / 2)),
                  r = std::min(19, static_cast<int>((40 - p.y) / 2));
        bool taken = false;
        for (const SurfacePoint& q : onCentres) taken |= q.x == g.centreX(c) && q.y == g.centreY(r);
        if (!taken) onCentres.push_back({g.centreX(c), g.centreY(r), p.z});
    }
    InterpolationSettings s;
    s.radius = 30;
    const Grid exact = interpolate(onCentres, g, Method::NaturalNeighbour, s);
    for (const SurfacePoint& p : onCentres) {
        const int c = static_cast<int>(p.x / 2), r = static_cast<int>((40 - p.y) / 2);
        EXPECT_EQ(exact.at(c, r), p.z) << c << "," << r;
    }
    // A plane sampled at scattered points: inside the field the surface
    // stays within a small share of the plane's range.
    const std::vector<SurfacePoint> plane = test::scatteredPoints(600, 0, 0, 60, 40, 11, linear, 0);
    const Grid lin = interpolate(plane, g, Method::NaturalNeighbour, s);
    const double range = 3 * 60 + 2 * 40;
    double worst = 0;
    for (int r = 3; r < g.rows - 3; ++r)
        for (int c = 3; c < g.columns - 3; ++c)
            worst = std::max(worst, std::abs(lin.at(c, r) - linear(g.centreX(c), g.centreY(r))));
    EXPECT_LT(worst, 0.01 * range);
    // Not the nearest point's value: that would be off by about half a spacing's slope.
    double nearestWorst = 0;
    for (int r = 3; r < g.rows - 3; ++r)
        for (int c = 3; c < g.columns - 3; ++c) {
            double best = HUGE_VAL, z = 0;
            for (const SurfacePoint& p : plane) {
                const double d2 = std::pow(p.x - g.centreX(c), 2) + std::pow(p.y - g.centreY(r), 2);
                if (d2 < best) best = d2, z = p.z;
            }
            nearestWorst = std::max(nearestWorst, std::abs(z - linear(g.centreX(c), g.centreY(r))));
        }
    EXPECT_LT(worst, nearestWorst / 2);
}

TEST(Methods, CancelStopsTheWork) {
    const std::vector<SurfacePoint> pts = fieldWithHole();
    int calls = 0;
    const Progress cancelAtOnce([&](double) { return ++calls < 0; });
    for (Method m : {Method::IDW2, Method::CFWAI, Method::NaturalNeighbour})
        EXPECT_THROW(interpolate(pts, smallGrid(), m, {}, cancelAtOnce), Cancelled);
    EXPECT_GT(calls, 0);
}

TEST(Methods, SettingsThatMakeNoSenseAreRefused) {
    const std::vector<SurfacePoint> pts = fieldWithHole();
    // The reason a refusal gives, "" when the surface is made.
    auto refusal = [&](const GridGeometry& g, const InterpolationSettings& s) -> std::string {
        try {
            interpolate(pts, g, Method::IDW1, s);
        } catch (const Cancelled&) {
            return "cancelled";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    InterpolationSettings s;
    for (double radius : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        s.radius = radius;
        EXPECT_EQ(refusal(smallGrid(), s), "The search radius must be a positive number.") << radius;
    }
    EXPECT_EQ(refusal(GridGeometry{0, 0, 1, 0, 5}, {}), "The grid has no cells.");
}

// Cell size from the spacing: a yield-monitor-like layout (points close along
// passes, passes a swath apart) gets about one to ten cells a point; one far
// stray point does not blow the grid up.
TEST(CellSize, FromSpacingAndBounded) {
    std::vector<SurfacePoint> pts;
    for (int pass = 0; pass < 60; ++pass)
        for (int k = 0; k < 250; ++k) pts.push_back({pass * 9.1, k * 2.1 + (pass % 2) * 0.7, 1.0 * k});
    const double cell = chooseCellSize(pts);
    EXPECT_NEAR(cell, 4.2, 0.01);
    const GridGeometry g = gridOverPoints(pts, cell);
    EXPECT_GE(g.cellCount(), pts.size());
    EXPECT_LE(g.cellCount(), 10 * pts.size());
    pts.push_back({1e7, 1e7, 0});
    const GridGeometry far = gridOverPoints(pts, chooseCellSize(pts));
    EXPECT_LE(far.cellCount(), kMaxCells);
    // Every point inside the grid.
    for (const SurfacePoint& p : pts) {
        EXPECT_GE(p.x, far.originX);
        EXPECT_LE(p.x, far.xMax());
        EXPECT_LE(p.y, far.originY);
        EXPECT_GE(p.y, far.yMin());
    }
    // Points all on one spot still get a grid.
    const std::vector<SurfacePoint> same(5, SurfacePoint{3, 4, 1});
    EXPECT_GE(gridOverPoints(same, chooseCellSize(same)).cellCount(), 1u);
}

// Points spread over 1e300 (a damaged file's coordinates): the spacing and
// the job end with a number or a message, not a crash.
TEST(CellSize, PointsSpreadOverTheLargestDoubles) {
    std::vector<SurfacePoint> spread, nearTop;
    for (int i = 0; i < 50; ++i) {
        spread.push_back({1e300 * (i % 7), -1e300 * (i % 5), 1.0 * i});
        nearTop.push_back({1e308 + 1e307 * (i % 7), 1e308 + 1e307 * (i % 5), 1.0 * i});
    }
    for (const auto* pts : {&spread, &nearTop}) {
        const double d = medianNearestDistance(*pts);
        EXPECT_TRUE(std::isfinite(d) && d >= 0) << d;
        ContourJobOptions o;
        o.columnName = "V";
        o.contour.interval = 10;
        const ContourJobResult r = makeContourMap(*pts, o);
        EXPECT_TRUE(r.ok() || !r.reason().empty());
        if (r.ok()) {
            EXPECT_TRUE(std::isfinite(r->surface.geometry.cellSize));
        }
    }
}

}  // namespace
}  // namespace tarvel::surface
