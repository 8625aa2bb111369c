/*
 * Checks the level arithmetic, the lines and bands drawn from a grid, the polygon shapefile writer
 * and the smoothing. makeContours either returns a shapefile in memory or throws; the tests read
 * that file back through OGR and through the map component. GDAL handles are freed by hand: the
 * loops destroy each feature after use, so a geometry needed for longer is cloned first. The
 * cancel test expects /vsimem/ to be empty, so shapefiles from other tests must be gone by then.
 */
#include "engine/surface/contours.h"

#include <cmath>
#include <set>

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "map/shapefile.h"
#include "engine/surface/contour_levels.h"
#include "engine/surface/polygon_shapefile.h"
#include "engine/surface/smoothing.h"

namespace tarvel::surface {
namespace {

// A bumpy surface over 40 x 30 cells of 2 m, a corner without values.
Grid bumpy() {
    Grid g;
    // Origin x and y, cell size, columns and rows. The origin is the top left corner and rows run
    // downwards, so the field spans x 1000 to 1080 and y 2000 to 2060.
    g.geometry = {1000, 2060, 2, 40, 30};
    g.values.resize(g.geometry.cellCount());
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c) {
            // 48 of the 1200 cells have no value, which leaves 1152; the others lie between 20 and
            // 81.2.
            const bool corner = r < 6 && c < 8;
            g.values[static_cast<std::size_t>(r) * 40 + c] =
                corner ? g.noData
                       : 50 + 30 * std::sin(c / 4.0) * std::cos(r / 5.0) + 0.3 * ((r * 7 + c * 3) % 5);
        }
    return g;
}

// The surface's value at a map point, interpolated between cell centres.
double bilinear(const Grid& g, double x, double y, double& lo, double& hi) {
    // Values sit at cell centres, hence the half cell taken off: with the origin at 1000 and cells
    // of 2, x = 1001 gives u = 0, the centre of column 0.
    const double u = (x - g.geometry.originX) / g.geometry.cellSize - 0.5;
    const double v = (g.geometry.originY - y) / g.geometry.cellSize - 0.5;
    // Keeps c + 1 and r + 1 inside the grid. A point in the outer half cell is then extrapolated,
    // with a fraction below 0 or above 1.
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, g.geometry.columns - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, g.geometry.rows - 2);
    const double a = g.at(c, r), b = g.at(c + 1, r), d = g.at(c, r + 1), e = g.at(c + 1, r + 1);
    // One corner without a value makes lo equal noData, provided noData is below every real value;
    // the line test relies on that to skip such places.
    lo = std::min({a, b, d, e});
    hi = std::max({a, b, d, e});
    const double fu = u - c, fv = v - r;
    return (a * (1 - fu) + b * fu) * (1 - fv) + (d * (1 - fu) + e * fu) * fv;
}

struct Layer {
    GDALDatasetH ds;
    OGRLayerH layer;
    explicit Layer(const std::string& path) {
        GDALAllRegister();
        ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        layer = ds ? GDALDatasetGetLayer(ds, 0) : nullptr;
    }
    ~Layer() {
        if (ds) GDALClose(ds);
    }
};

TEST(Levels, CountAndTheThousandLevelLimit) {
    struct Case {
        double low, high, interval, count;
    };
    for (const Case& c : {Case{0, 10, 5, 3}, Case{0.5, 9.5, 1, 9}, Case{-7, -1, 2, 3}, Case{3, 3, 1, 1},
                          Case{3.2, 3.7, 1, 0}, Case{0, 1000, 1, 1001}, Case{0, 1e6, 1e-9, 1e15 + 1}}) {
        // Counts the multiples of the interval with both ends included: -7 to -1 by 2 has -6, -4
        // and -2. The count is a double because a tiny interval can ask for more levels than an
        // int holds.
        EXPECT_DOUBLE_EQ(levelCount(c.low, c.high, c.interval), c.count) << c.low << " " << c.high;
    }
    const auto within = drawableLevelCount(0, 999, 1);
    ASSERT_TRUE(within.ok()) << within.reason();
    EXPECT_DOUBLE_EQ(*within, 1000);
    const auto tooMany = drawableLevelCount(0, 1000, 1);
    ASSERT_FALSE(tooMany.ok());
    EXPECT_NE(tooMany.reason().find("1001 levels"), std::string::npos) << tooMany.reason();
    for (double bad : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        const auto refused = drawableLevelCount(0, 10, bad);
        EXPECT_FALSE(refused.ok()) << bad;
        EXPECT_NE(refused.reason().find("is not a positive number."), std::string::npos) << bad;
    }
    // A level on the lowest or highest value draws nothing and is left out.
    EXPECT_EQ(levelsInside(0, 10, 5), std::vector<double>{5});
    EXPECT_EQ(levelsInside(0.5, 3.5, 1), (std::vector<double>{1, 2, 3}));
}

TEST(Levels, LevelNumbersBeyondExactIntegersStillEnd) {
    // Level numbers of 1e17 and 1e303: one more is the same double.
    struct Case {
        double low, high, interval;
    };
    // In the last case doubles near 5 are about 9e-16 apart, wider than the interval of 1e-16, so
    // neighbouring level numbers can give the same value, which must not appear twice.
    for (const Case& c : {Case{1e17, 1e17 + 512, 1}, Case{1000, 1000, 1e-300}, Case{5, 5 + 1e-13, 1e-16}}) {
        const std::vector<double> levels = levelsInside(c.low, c.high, c.interval);
        EXPECT_LE(static_cast<double>(levels.size()), levelCount(c.low, c.high, c.interval)) << c.low;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_GT(levels[i], c.low);
            EXPECT_LT(levels[i], c.high);
            if (i > 0) {
                EXPECT_GT(levels[i], levels[i - 1]);
            }
        }
    }
    EXPECT_EQ(levelsInside(1e17, 1e17 + 512, 1).size(), 31u);  // the doubles strictly between, 16 apart
}

TEST(Contours, TooManyLevelsFailBeforeAnyWork) {
    int calls = 0;
    try {
        makeContours(bumpy(), {0.01, false, "c"}, Progress([&](double) { return ++calls > 0; }));
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("levels"), std::string::npos) << e.what();
    }
    EXPECT_EQ(calls, 0);
}

TEST(Contours, LinesLieOnTheirLevel) {
    const Grid g = bumpy();
    const MemoryShapefile shp = makeContours(g, {5, false, "lines"});
    Layer l(shp.path);
    ASSERT_TRUE(l.layer);
    EXPECT_EQ(OGR_L_GetFeatureCount(l.layer, TRUE), shp.features);
    EXPECT_GT(shp.features, 5);
    std::set<double> seen;
    long vertices = 0, onEdges = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(l.layer)) {
        const double level = OGR_F_GetFieldAsDouble(f, 0);
        seen.insert(level);
        EXPECT_EQ(std::fmod(level, 5.0), 0.0);
        OGRGeometryH geom = OGR_F_GetGeometryRef(f);
        ASSERT_TRUE(geom);
        EXPECT_GE(OGR_G_GetPointCount(geom), 2);
        for (int i = 0; i < OGR_G_GetPointCount(geom); ++i) {
            double lo, hi;
            const double v = bilinear(g, OGR_G_GetX(geom, i), OGR_G_GetY(geom, i), lo, hi);
            if (lo == g.noData) continue;  // lines end at the edge of the cells with values
            ++vertices;
            EXPECT_GE(level, lo - 1e-9);
            EXPECT_LE(level, hi + 1e-9);
            // A vertex on the segment between two cell centres: the level by
            // linear interpolation along it.
            const double u = (OGR_G_GetX(geom, i) - g.geometry.originX) / 2 - 0.5;
            // u and w count cells from the first centre, as in bilinear; a whole number in either
            // puts the vertex on a line through cell centres, where the bilinear value is plain
            // linear interpolation.
            const double w = (g.geometry.originY - OGR_G_GetY(geom, i)) / 2 - 0.5;
            if (std::abs(u - std::round(u)) < 1e-9 || std::abs(w - std::round(w)) < 1e-9) {
                ++onEdges;
                EXPECT_NEAR(v, level, 2e-6);  // GDAL moves a cell equal to a level by 1e-6
            }
        }
        OGR_F_Destroy(f);
    }
    EXPECT_GE(seen.size(), 8u);
    EXPECT_GT(onEdges, vertices * 9 / 10);
}

TEST(Contours, BandsCoverEveryCellWithAValueOnce) {
    Grid g = bumpy();
    const auto range = *g.range();
    const MemoryShapefile shp = makeContours(g, {10, true, "bands"});
    Layer l(shp.path);
    ASSERT_TRUE(l.layer);
    std::vector<OGRGeometryH> polys;
    std::vector<std::pair<double, double>> bounds;
    double lowest = HUGE_VAL, highest = -HUGE_VAL, area = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(l.layer)) {
        const double mn = OGR_F_GetFieldAsDouble(f, 1), mx = OGR_F_GetFieldAsDouble(f, 2);
        EXPECT_EQ(OGR_F_GetFieldAsDouble(f, 0), mn);
        lowest = std::min(lowest, mn);
        highest = std::max(highest, mx);
        // A clone, because destroying the feature frees its own geometry; the clones are freed at
        // the end of the test.
        polys.push_back(OGR_G_Clone(OGR_F_GetGeometryRef(f)));
        area += OGR_G_Area(polys.back());
        bounds.emplace_back(mn, mx);
        OGR_F_Destroy(f);
    }
    // The surface's own bounds, not 0 and 4294967295.
    EXPECT_EQ(lowest, range.first);
    EXPECT_EQ(highest, range.second);
    // Up to rounding: the bands' corners lie between cell centres.
    EXPECT_NEAR(area, g.cellsWithValue() * 4.0, 1e-9 * g.cellsWithValue() * 4.0);
    for (int r = 0; r < g.geometry.rows; ++r)
        for (int c = 0; c < g.geometry.columns; ++c) {
            OGRGeometryH centre = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(centre, 0, g.geometry.centreX(c), g.geometry.centreY(r));
            int inside = 0;
            for (std::size_t i = 0; i < polys.size(); ++i)
                if (OGR_G_Contains(polys[i], centre)) {
                    ++inside;
                    // Both ends are allowed, since a value equal to a level may go to the band on
                    // either side.
                    EXPECT_GE(g.at(c, r), bounds[i].first);
                    EXPECT_LE(g.at(c, r), bounds[i].second);
                }
            // Together with the area sum of 1152 cells x 4 square metres = 4608, one band per
            // centre shows that the bands neither miss cells nor overlap there. OGR_G_Contains is
            // false for a point on a polygon's edge, so a centre there would count as uncovered.
            EXPECT_EQ(inside, g.at(c, r) == g.noData ? 0 : 1) << c << "," << r;
            OGR_G_DestroyGeometry(centre);
        }
    for (OGRGeometryH p : polys) OGR_G_DestroyGeometry(p);
}

TEST(Contours, LevelAtTheMaximumAddsNoEmptyFeature) {
    Grid g;
    g.geometry = {0, 10, 1, 10, 10};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) g.values.push_back(c + r <= 10 ? c + r : 10);  // 0 .. 10
    for (bool fill : {false, true}) {
        const MemoryShapefile shp = makeContours(g, {5, fill, "m"});
        Layer l(shp.path);
        while (OGRFeatureH f = OGR_L_GetNextFeature(l.layer)) {
            EXPECT_FALSE(OGR_G_IsEmpty(OGR_F_GetGeometryRef(f)));
            if (!fill) {
                EXPECT_EQ(OGR_F_GetFieldAsDouble(f, 0), 5);
            }
            OGR_F_Destroy(f);
        }
        // Levels 0 and 10 fall on the surface's lowest and highest values and draw nothing: one
        // line at 5, or the two bands 0 to 5 and 5 to 10.
        EXPECT_EQ(shp.features, fill ? 2 : 1);
    }
}

TEST(Contours, OpenedByTheMapComponent) {
    for (bool fill : {false, true}) {
        const MemoryShapefile shp = makeContours(bumpy(), {10, fill, "layer"});
        map::Shapefile sf;
        ASSERT_TRUE(sf.Open(shp.path)) << sf.ErrorMsg(sf.LastErrorCode());
        EXPECT_EQ(sf.NumShapes(), shp.features);
        ASSERT_GE(sf.NumFields(), 1);
        EXPECT_EQ(sf.FieldByIndex(0)->name, "LEVEL");
        EXPECT_EQ(sf.NumericCells(0).firstNonNumeric, -1);
        EXPECT_EQ(sf.ShapeByIndex(0).kind, fill ? map::ShapeKind::Polygon : map::ShapeKind::Polyline);
    }
}

// The bands' own shapefile writer: read back by OGR and by the map
// component with every number, also those too wide for 15 decimals.
TEST(Contours, PolygonShapefileKeepsItsNumbersAndRings) {
    const std::vector<double> values{9.566479191608865, -0.24533082650629331, 1e12 + 0.5, -1e300,
                                     486.54332609437176};
    MemoryFolder folder;
    const std::string path = folder.file("p.shp");
    // A square of 10 with a square hole of 2.
    const std::vector<std::vector<map::Point>> rings{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                                     {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}};
    // The outer ring runs clockwise, the hole anticlockwise, and both end on their first point, as
    // the shapefile format wants.
    std::vector<PolygonRecord> records;
    for (double v : values) records.push_back({rings, {v, -v}});
    writePolygonShapefile(path, {"A", "B"}, records, "EPSG:32633");
    Layer l(path);
    ASSERT_TRUE(l.layer);
    std::size_t i = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(l.layer)) {
        ASSERT_LT(i, values.size());
        // Relative for large numbers, absolute below 1: 486.54 may be off by about 5e-13, -0.245
        // by 1e-15.
        EXPECT_NEAR(OGR_F_GetFieldAsDouble(f, 0), values[i], 1e-15 * std::max(1.0, std::abs(values[i])));
        EXPECT_NEAR(OGR_F_GetFieldAsDouble(f, 1), -values[i], 1e-15 * std::max(1.0, std::abs(values[i])));
        // 10 x 10 less the hole's 2 x 2; a lost hole would give 100.
        EXPECT_DOUBLE_EQ(OGR_G_Area(OGR_F_GetGeometryRef(f)), 96);
        OGR_F_Destroy(f);
        ++i;
    }
    EXPECT_EQ(i, values.size());
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(l.layer);
    ASSERT_TRUE(srs);
    OGRSpatialReferenceH zone33 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(zone33, 32633);
    EXPECT_TRUE(OSRIsSame(srs, zone33));
    OSRDestroySpatialReference(zone33);
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path)) << sf.ErrorMsg(sf.LastErrorCode());
    ASSERT_EQ(sf.NumShapes(), static_cast<long>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(sf.NumericCells(0).values[k], values[k], 1e-15 * std::max(1.0, std::abs(values[k])));
    EXPECT_EQ(sf.ShapeByIndex(0).parts.size(), 2u);
}

TEST(Contours, CancelLeavesNothingInMemory) {
    for (bool fill : {false, true}) {
        int calls = 0;
        // The first report passes and the second one cancels, so the work has already begun;
        // makeContours tells of it by throwing Cancelled.
        EXPECT_THROW(makeContours(bumpy(), {1, fill, "x"}, Progress([&](double) { return ++calls < 2; })),
                     Cancelled);
        char** left = VSIReadDirRecursive("/vsimem/");
        EXPECT_EQ(CSLCount(left), 0) << (left ? left[0] : "");
        CSLDestroy(left);
    }
}

TEST(Smoothing, DegreeTextToPasses) {
    struct Case {
        const char* text;
        int passes;
    };
    for (const Case& c : {Case{"2", 2}, Case{"2.5", 3}, Case{"2.4 passes", 2}, Case{"0", 1}, Case{"-3", 1},
                          Case{"abc", 1}, Case{"", 1}, Case{"21", 20}, Case{"1e9", 20}, Case{" 7", 7}}) {
        // Rounded to the nearest whole number, 2.5 up to 3, then held between 1 and 20; text
        // without a number ends at 1 too.
        EXPECT_EQ(smoothingPasses(c.text), c.passes) << c.text;
    }
}

TEST(Smoothing, BinomialPassesLeaveCellsWithoutValueOut) {
    Grid g;
    g.geometry = {0, 3, 1, 3, 3};
    g.values = {0, 0, 0, 0, 16, 0, 0, 0, g.noData};
    // The weights are 4 for the cell, 2 for side neighbours and 1 for diagonal ones. A neighbour
    // without a value, or beyond the edge, drops out of both the sum and the divisor, so it does
    // not pull the result down.
    smooth(g, 1);
    // Centre: (4 * 16) / (16 - 1 left out) ; corner: (1 * 16) / (1 + 2 + 2 + 4).
    EXPECT_DOUBLE_EQ(g.at(1, 1), 64.0 / 15);
    EXPECT_DOUBLE_EQ(g.at(0, 0), 16.0 / 9);
    EXPECT_EQ(g.at(2, 2), g.noData);
    // A plane stays a plane inside; values stay within their range.
    Grid plane;
    plane.geometry = {0, 20, 1, 20, 20};
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) plane.values.push_back(2.0 * c - r);
    smooth(plane, 5);
    // Inside, equal weights on opposite neighbours cancel the slope. At the edge one side is
    // missing, and each pass carries that effect one cell further; cell 10 is 9 cells from the
    // nearest edge, out of reach of 5 passes.
    EXPECT_NEAR(plane.at(10, 10), 2.0 * 10 - 10, 1e-12);  // 5 passes reach 5 cells in from the edge
    const auto range = *plane.range();
    // The plane runs from 2 x 0 - 19 = -19 to 2 x 19 - 0 = 38, and a weighted mean cannot leave
    // the range of its inputs.
    EXPECT_GE(range.first, -19);
    EXPECT_LE(range.second, 38);
}

}  // namespace
}  // namespace tarvel::surface
