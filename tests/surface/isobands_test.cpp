// Filled contours against the contour lines of the same surface: the bands'
// outlines are the lines of their two levels and the edge of the cells with
// values, saddles are cut as the lines cut them, holes are kept, and the
// bands' areas add up to the cells with values.
#include "engine/surface/isobands.h"

#include <cmath>
#include <map>
#include <random>
#include <set>

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include "engine/surface/contour_levels.h"
#include "engine/surface/contours.h"

namespace tarvel::surface {
namespace {

using map::Point;

Grid gridOf(int columns, int rows, double cell, const std::vector<double>& values) {
    Grid g;
    g.geometry = {500000, 5000000, cell, columns, rows};
    g.values = values;
    return g;
}

// A noisy yield-like surface with cells without values: a missing corner,
// a hole of one cell, a hole of a few cells and two cells that touch the
// rest only at a corner.
Grid noisy() {
    Grid g = gridOf(36, 28, 2.5, {});
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-6, 6);
    for (int r = 0; r < 28; ++r)
        for (int c = 0; c < 36; ++c)
            g.values.push_back(150 + 40 * std::sin(c / 3.0) * std::cos(r / 4.0) + u(rng));
    auto clear = [&](int c, int r) {
        g.values[static_cast<std::size_t>(r) * 36 + static_cast<std::size_t>(c)] = g.noData;
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7 - r; ++c) clear(c, r);
    clear(20, 14);
    for (int r = 8; r < 11; ++r)
        for (int c = 25; c < 28; ++c) clear(c, r);
    clear(30, 20);
    clear(31, 21);
    return g;
}

// The 2 x 2 saddles and a peak: a hill inside a plain.
Grid saddle(double ul, double ur, double ll, double lr) { return gridOf(2, 2, 10, {ul, ur, ll, lr}); }
Grid peak() {
    Grid g = gridOf(7, 7, 1, {});
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) g.values.push_back(10 - std::hypot(c - 3, r - 3));
    return g;
}

struct LineVertex {
    Point p;
    double level;
};

using Segment = std::pair<std::pair<double, double>, std::pair<double, double>>;

Segment segment(Point a, Point b) {
    std::pair<double, double> p{a.x, a.y}, q{b.x, b.y};
    return p < q ? Segment{p, q} : Segment{q, p};
}

// The lines GDAL's generator draws on the surface, vertex by vertex, and
// their segments.
std::vector<LineVertex> gdalLineVertices(const Grid& g, double interval,
                                         std::set<Segment>* segments = nullptr) {
    std::vector<LineVertex> out;
    const ContourLayer shp = makeContours(g, {interval, false, "lines"});
    GDALDatasetH ds = GDALOpenEx(shp.path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        OGRGeometryH geom = OGR_F_GetGeometryRef(f);
        for (int i = 0; i < OGR_G_GetPointCount(geom); ++i) {
            out.push_back({{OGR_G_GetX(geom, i), OGR_G_GetY(geom, i)}, OGR_F_GetFieldAsDouble(f, 0)});
            if (segments && i > 0)
                segments->insert(segment({OGR_G_GetX(geom, i - 1), OGR_G_GetY(geom, i - 1)}, out.back().p));
        }
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return out;
}

bool hasValue(const Grid& g, int c, int r) {
    return c >= 0 && r >= 0 && c < g.geometry.columns && r < g.geometry.rows && g.at(c, r) != g.noData;
}

// On the edge of the cells with values: among the cells whose square holds
// the point (on its side or corner) some have a value and some have none.
bool onDataEdge(const Grid& g, Point p) {
    const double u = (p.x - g.geometry.originX) / g.geometry.cellSize;
    const double v = (g.geometry.originY - p.y) / g.geometry.cellSize;
    const double eps = 1e-9;
    bool with = false, without = false;
    for (int c = static_cast<int>(std::floor(u - eps)); c <= static_cast<int>(std::floor(u + eps)); ++c)
        for (int r = static_cast<int>(std::floor(v - eps)); r <= static_cast<int>(std::floor(v + eps)); ++r)
            (hasValue(g, c, r) ? with : without) = true;
    return with && without;
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double ringArea(const std::vector<Point>& ring) {
    double twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        twice += (ring[i].x - ring[0].x) * (ring[i + 1].y - ring[0].y) -
                 (ring[i + 1].x - ring[0].x) * (ring[i].y - ring[0].y);
    return twice / 2;
}

struct Surface {
    const char* name;
    Grid grid;
    double interval;
};

std::vector<Surface> surfaces() {
    return {{"noisy", noisy(), 10},
            {"noisy, fine", noisy(), 3},
            {"saddle, high upper left", saddle(6, 0, 0, 6), 5},
            {"saddle, high upper right", saddle(0, 6, 6, 0), 5},
            {"saddle at its centre value", saddle(10, 0, 0, 10), 5},
            {"peak", peak(), 2},
            {"value on a level", gridOf(3, 2, 1, {10, 20, 30, 20, 20, 40}), 10}};
}

TEST(Isobands, OutlinesAreTheLinesOfTheirLevelsAndTheEdgeOfTheCells) {
    GDALAllRegister();
    for (const Surface& s : surfaces()) {
        SCOPED_TRACE(s.name);
        const Grid& g = s.grid;
        const auto range = *g.range();
        const std::vector<double> levels = levelsInside(range.first, range.second, s.interval);
        ASSERT_FALSE(levels.empty());
        const std::vector<BandPolygon> bands = isobands(g, levels);
        std::set<Segment> lineSegments;
        const std::vector<LineVertex> lines = gdalLineVertices(g, s.interval, &lineSegments);
        // Each piece of an outline not on the edge of the cells, keyed by its
        // ends, with its band.
        std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> pieces;
        double area = 0;
        for (const BandPolygon& b : bands) {
            ASSERT_GE(b.band, 0);
            ASSERT_LE(b.band, static_cast<int>(levels.size()));
            for (std::size_t r = 0; r < b.rings.size(); ++r) {
                const auto& ring = b.rings[r];
                ASSERT_GE(ring.size(), 4u);
                EXPECT_EQ(ring.front(), ring.back());
                const double a = ringArea(ring);
                EXPECT_TRUE(r == 0 ? a < 0 : a > 0) << "outline clockwise, holes counter-clockwise";
                area += a;
                for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                    const Point p = ring[i], q = ring[i + 1];
                    if (onDataEdge(g, p) && onDataEdge(g, q) &&
                        onDataEdge(g, {(p.x + q.x) / 2, (p.y + q.y) / 2}))
                        continue;
                    pieces[{{p.x, p.y}, {q.x, q.y}}] = b.band;
                    // A piece of a line, joining the same two points as the line does.
                    EXPECT_TRUE(lineSegments.count(segment(p, q)))
                        << "band " << b.band << " piece " << p.x << " " << p.y << " - " << q.x << " " << q.y;
                    // Every other vertex lies on a line of one of the band's two levels.
                    bool onLine = false;
                    for (const LineVertex& l : lines)
                        if (std::hypot(l.p.x - p.x, l.p.y - p.y) < 1e-9 &&
                            ((b.band > 0 && l.level == levels[static_cast<std::size_t>(b.band) - 1]) ||
                             (b.band < static_cast<int>(levels.size()) &&
                              l.level == levels[static_cast<std::size_t>(b.band)])))
                            onLine = true;
                    EXPECT_TRUE(onLine || onDataEdge(g, p))
                        << "band " << b.band << " vertex " << p.x << " " << p.y;
                }
            }
        }
        // Adjacent bands share each piece of their boundary, point for point.
        for (const auto& [ends, band] : pieces) {
            const auto back = pieces.find({ends.second, ends.first});
            ASSERT_NE(back, pieces.end())
                << "band " << band << " piece from " << ends.first.first << " " << ends.first.second;
            EXPECT_EQ(std::abs(back->second - band), 1);
        }
        // Every vertex of the lines lies on the outlines of both bands it parts.
        for (const LineVertex& l : lines) {
            const int above =
                static_cast<int>(std::lower_bound(levels.begin(), levels.end(), l.level) - levels.begin()) +
                1;
            for (int band : {above - 1, above}) {
                double nearest = HUGE_VAL;
                for (const BandPolygon& b : bands) {
                    if (b.band != band) continue;
                    for (const auto& ring : b.rings)
                        for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                            nearest = std::min(nearest, distanceToSegment(l.p, ring[i], ring[i + 1]));
                }
                EXPECT_LT(nearest, 1e-9)
                    << "line " << l.level << " at " << l.p.x << " " << l.p.y << ", band " << band;
            }
        }
        // Together the bands cover the cells with values, once.
        const double cellArea = g.geometry.cellSize * g.geometry.cellSize;
        EXPECT_NEAR(-area, static_cast<double>(g.cellsWithValue()) * cellArea,
                    1e-9 * g.geometry.cellCount() * cellArea);
    }
}

TEST(Isobands, SaddlesAreCutAsTheLinesCutThem) {
    // The lines always cut off the lower-left and upper-right corners of a
    // saddle square, whatever its centre's value.
    struct Case {
        Grid grid;
        std::size_t lowPolygons, highPolygons;
    };
    for (const Case& c : {Case{saddle(6, 0, 0, 6), 2, 1}, Case{saddle(10, 0, 0, 10), 2, 1},
                          Case{saddle(0, 6, 6, 0), 1, 2}, Case{saddle(0, 10, 9, 1), 1, 2}}) {
        const std::vector<BandPolygon> bands = isobands(c.grid, {5});
        std::size_t low = 0, high = 0;
        for (const BandPolygon& b : bands) {
            (b.band == 0 ? low : high) += 1;
            EXPECT_EQ(b.rings.size(), 1u);
        }
        EXPECT_EQ(low, c.lowPolygons);
        EXPECT_EQ(high, c.highPolygons);
    }
}

TEST(Isobands, HolesAreKept) {
    struct Case {
        const char* name;
        Grid grid;
        std::vector<double> levels;
        int bandWithHole;
        double holeArea;  // 0: compare with the band inside
    };
    Grid missing = gridOf(5, 5, 2, std::vector<double>(25, 7.0));
    missing.values[12] = missing.noData;
    for (const Case& c :
         {Case{"a hill in a plain", peak(), {8}, 0, 0}, Case{"a cell without a value", missing, {}, 0, 4}}) {
        SCOPED_TRACE(c.name);
        const std::vector<BandPolygon> bands = isobands(c.grid, c.levels);
        const BandPolygon* holed = nullptr;
        const BandPolygon* insideIt = nullptr;
        for (const BandPolygon& b : bands) {
            if (b.band == c.bandWithHole) holed = &b;
            else insideIt = &b;
        }
        ASSERT_TRUE(holed);
        ASSERT_EQ(holed->rings.size(), 2u);
        const double hole = ringArea(holed->rings[1]);
        if (c.holeArea > 0) {
            EXPECT_NEAR(hole, c.holeArea, 1e-9);
        } else {
            // The hole is the outline of the hill's band, the other way round.
            ASSERT_TRUE(insideIt);
            EXPECT_NEAR(hole, -ringArea(insideIt->rings[0]), 1e-9);
            std::vector<Point> reversed(insideIt->rings[0].rbegin(), insideIt->rings[0].rend());
            std::sort(reversed.begin(), reversed.end(),
                      [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            std::vector<Point> holePoints = holed->rings[1];
            std::sort(holePoints.begin(), holePoints.end(),
                      [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            EXPECT_EQ(reversed, holePoints);
        }
    }
}

}  // namespace
}  // namespace tarvel::surface
