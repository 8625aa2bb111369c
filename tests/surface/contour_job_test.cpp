/*
 * Checks how typed text becomes a number, how a contour run settles its grid and interval, and how
 * it fails or is cancelled. Most tests send the same synthetic points through makeContourMap,
 * whose outcome is a surface with its contours shapefile, a reason text, or a cancel without a
 * reason. Files in memory sit in GDAL's /vsimem/, which the whole process shares, so the cancel
 * test compares counts before and after. The last test covers the earlier step, reading points in
 * metres from a shapefile layer.
 */
#include "engine/surface/contour_job.h"

#include <cmath>
#include <map>

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "map/shapefile.h"
#include "engine/surface/contour_levels.h"
#include "engine/surface/grid_layout.h"
#include "engine/surface/layer_points.h"
#include "surface_fixture.h"

namespace tarvel::surface {
namespace {

using test::TempFolder;

// The product of sine and cosine stays within -1 to 1, so values run from 120 to 180; the interval
// cases below depend on that span of about 60.
double field(double x, double y) { return 150 + 30 * std::sin(x / 25) * std::cos(y / 30); }

std::vector<SurfacePoint> yieldLike() { return test::scatteredPoints(3000, 0, 0, 200, 150, 5, field, 15); }

// VSIReadDirRecursive gives null for an empty folder; CSLCount takes that as 0 and CSLDestroy
// accepts it. The list belongs to the caller and is freed here.
std::size_t memoryFiles() {
    char** files = VSIReadDirRecursive("/vsimem/");
    const std::size_t n = static_cast<std::size_t>(CSLCount(files));
    CSLDestroy(files);
    return n;
}

TEST(ContourInterval, ReadLikeTheBox) {
    struct Case {
        const char* text;
        double interval;
    };
    // 0 asks for the automatic interval.
    for (const Case& c : {Case{"0", 0}, Case{"abc", 0}, Case{"", 0}, Case{"2.5 bu/ac", 2.5}, Case{" 10", 10},
                          Case{"-5", -5}}) {
        // Both boxes share one reading: the leading number counts and the unit after it is
        // dropped. A negative number passes through unchanged, so refusing it is left to
        // makeContourMap.
        EXPECT_EQ(contourInterval(c.text), c.interval) << c.text;
        EXPECT_EQ(gridSize(c.text), c.interval) << c.text;
    }
}

TEST(ContourInterval, AutomaticIsARoundNumberNearATenthOfTheRange) {
    struct Case {
        double low, high, interval;
    };
    // A tenth of the range goes to 1, 2 or 5 times a power of ten: 9.57 to 486.5 spans 476.93, a
    // tenth is 47.7, so 50; 100 to 130 gives 3, so 2; 0 to 3.6 gives 0.36, so 0.5. The last three
    // cases have no usable range (zero width, NaN, and 2e308, which overflows to infinity) and
    // fall back to 1.
    for (const Case& c :
         {Case{9.57, 486.5, 50}, Case{0, 9.5, 1}, Case{0.95, 10.41, 1}, Case{100, 130, 2},
          Case{-14220, 58010, 10000}, Case{0, 0.0946, 0.01}, Case{0, 1.6, 0.2}, Case{0, 3.6, 0.5},
          Case{5, 5, 1}, Case{0, std::nan(""), 1}, Case{-1e308, 1e308, 1}}) {
        EXPECT_DOUBLE_EQ(roundInterval(c.low, c.high), c.interval) << c.low << " .. " << c.high;
    }
}

// The grid as asked for: the cell size and radius given, or chosen from the
// points for an empty box; the interval chosen from the surface for 0.
TEST(ContourJob, GridAndIntervalAsAskedOrChosen) {
    const std::vector<SurfacePoint> pts = yieldLike();
    const double chosen = chooseCellSize(pts);
    struct Case {
        double cellSize, radius, interval;
        double expectCell, expectRadius;
    };
    // A radius of 0 follows the cell size, typed or chosen: a cell of 4 gives a radius of 10, so
    // 2.5 cells. A typed radius stands whatever the cell size.
    for (const Case& c : {Case{0, 0, 0, chosen, kRadiusCells * chosen}, Case{4, 0, 10, 4, 10},
                          Case{0, 7, 0, chosen, 7}, Case{3.5, 9, 5, 3.5, 9}}) {
        ContourJobOptions o;
        o.columnName = "YLD";
        o.contour.surface.method = Method::CFWAI;
        o.contour.surface.cellSize = c.cellSize;
        o.contour.surface.radius = c.radius;
        o.contour.interval = c.interval;
        const ContourJobResult r = makeContourMap(pts, o);
        ASSERT_TRUE(r.ok()) << r.reason();
        EXPECT_DOUBLE_EQ(r->surface.geometry.cellSize, c.expectCell);
        std::map<std::string, std::string> meta(r->surface.metadata.begin(), r->surface.metadata.end());
        // The radius used is read off the algorithm text, rebuilt here with the expected radius; a
        // change to the other two settings would break the match as well.
        EXPECT_EQ(meta["GDAL_GRID_ALGORITHM"],
                  gdalGridAlgorithm(Method::CFWAI, InterpolationSettings{c.expectRadius, 12, -9999}));
        // The automatic interval comes from the finished surface's range, which interpolation can
        // make different from the points' own.
        const auto range = *r->surface.range();
        EXPECT_EQ(r->interval, c.interval > 0 ? c.interval : roundInterval(range.first, range.second));
    }
    // NaN makes every ordered comparison false, so a plain test for below zero would let it
    // through; it has to be refused like -1 and infinity.
    for (double bad : {-1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        ContourJobOptions o;
        o.contour.surface.cellSize = bad;
        EXPECT_NE(makeContourMap(pts, o).reason().find("cell size"), std::string::npos) << bad;
        // Back to automatic, so that the radius is the only bad value and the message has to name
        // it.
        o.contour.surface.cellSize = 0;
        o.contour.surface.radius = bad;
        EXPECT_NE(makeContourMap(pts, o).reason().find("search radius"), std::string::npos) << bad;
    }
}

TEST(ContourJob, FailuresWithAMessageAndNoWork) {
    struct Case {
        std::vector<SurfacePoint> points;
        double interval;
        Method method;
        std::string expected;  // part of the message
    };
    const std::vector<SurfacePoint> two{{0, 0, 1}, {1, 1, 2}};
    const std::vector<SurfacePoint> nan3{{0, 0, 1}, {1, 1, 2}, {2, 2, std::nan("")}};
    for (const Case& c :
         {Case{two, 1, Method::IDW1, "fewer than 3"}, Case{nan3, 1, Method::IDW1, "fewer than 3"},
          Case{yieldLike(), 0.01, Method::IDW2, "levels"},
          Case{yieldLike(), -1, Method::IDW2, "not a positive number"}}) {
        ContourJobOptions o;
        o.columnName = "YLD";
        o.contour.interval = c.interval;
        o.contour.surface.method = c.method;
        int calls = 0;
        // The callback never cancels, it only counts: 0 calls show that the input was refused
        // before the first progress report. An interval of 0.01 over a span of about 60 would need
        // some 6000 levels.
        const ContourJobResult r = makeContourMap(c.points, o, Progress([&](double) { return ++calls > 0; }));
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.cancelled());
        EXPECT_NE(r.reason().find(c.expected), std::string::npos) << r.reason();
        EXPECT_EQ(calls, 0) << c.expected;
    }
}

// A grid that would show nothing ends with its message: too coarse for the
// field, a radius typed that reaches too few cells, an interval with no line.
TEST(ContourJob, GridsThatShowNothingSaySo) {
    struct Case {
        double cellSize, radius, interval;
        std::string expected;  // the message's start
    };
    // Cells of 100 over 200 x 150 make 2 columns and, rounded up from 1.5, 2 rows. The surface
    // lies well between 0 and 500, so no multiple of 500 crosses it.
    const Case cases[] = {
        {5000, 0, 0, "A cell size of 5000 m gives a 1 × 1 grid over "},
        {100, 0, 0, "A cell size of 100 m gives a 2 × 2 grid over "},
        {1, 0.01, 0, "A search radius of 0.01 m gives "},
        {4, 0, 500, "A contour interval of 500 gives no contour line over the surface's range "},
    };
    for (const Case& k : cases) {
        ContourJobOptions o;
        o.columnName = "YLD";
        o.contour.surface.method = Method::IDW2;
        o.contour.surface.cellSize = k.cellSize;
        o.contour.surface.radius = k.radius;
        o.contour.interval = k.interval;
        const ContourJobResult r = makeContourMap(yieldLike(), o);
        ASSERT_FALSE(r.ok()) << k.expected;
        EXPECT_EQ(r.reason().rfind(k.expected, 0), 0u) << r.reason();
        EXPECT_NE(r.reason().find("; try "), std::string::npos) << r.reason();
    }
}

TEST(ContourJob, SurfaceAndContoursForEveryMethod) {
    const std::vector<SurfacePoint> pts = yieldLike();
    for (const MethodRow& row : kMethods) {
        const std::string method(row.caption);
        for (bool fill : {false, true}) {
            SCOPED_TRACE(method + (fill ? " filled" : ""));
            ContourJobOptions o;
            o.layerName = "field_a";
            o.columnName = "YLD_VOL_DR";
            o.contour.interval = 10;
            o.contour.surface.method = row.method;
            o.contour.fill = fill;
            o.contour.surface.smoothingPasses = 1;
            const ContourJobResult r = makeContourMap(pts, o);
            ASSERT_TRUE(r.ok()) << r.reason();
            EXPECT_EQ(r->surfaceName, std::string("field_a YLD_VOL_DR ") + method);
            EXPECT_EQ(r->contoursName, r->surfaceName + " contours");
            std::map<std::string, std::string> meta(r->surface.metadata.begin(), r->surface.metadata.end());
            EXPECT_EQ(meta["TARVEL_SOURCE"], "field_a YLD_VOL_DR");
            EXPECT_EQ(meta["TARVEL_METHOD"], method);
            EXPECT_EQ(meta["SMOOTHING_PASSES"], "1");
            // GDAL_GRID_ALGORITHM is expected from each method but these two; another method that
            // writes none has to join this list.
            const bool gdalMethod = method != "Ord. Kriging" && method != "Nat. Neighbor.";
            EXPECT_EQ(meta.count("GDAL_GRID_ALGORITHM"), gdalMethod ? 1u : 0u);
            EXPECT_EQ(meta.count("KRIGING_MODEL"), method == "Ord. Kriging" ? 1u : 0u);
            // Cells from the spacing: a few per point, the field's surroundings empty.
            EXPECT_GE(r->surface.geometry.cellCount(), pts.size() / 2);
            EXPECT_LE(r->surface.geometry.cellCount(), 10 * pts.size());
            map::Shapefile sf;
            ASSERT_TRUE(sf.Open(r->contours.path)) << sf.ErrorMsg(sf.LastErrorCode());
            EXPECT_EQ(sf.NumShapes(), r->contours.features);
            EXPECT_GT(sf.NumShapes(), 2);
        }
    }
}

TEST(ContourJob, CancelLeavesNothing) {
    const std::size_t before = memoryFiles();
    for (double stopAt : {0.01, 0.5, 0.9}) {
        ContourJobOptions o;
        o.columnName = "Y";
        o.contour.interval = 5;
        o.contour.surface.method = Method::IDW2;
        o.contour.fill = true;
        // The callback returns false as soon as progress reaches stopAt. r is still alive when the
        // files are counted, so a cancelled outcome must not hold any itself.
        const ContourJobResult r =
            makeContourMap(yieldLike(), o, Progress([&](double d) { return d < stopAt; }));
        EXPECT_TRUE(r.cancelled()) << stopAt;
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.reason().empty());  // a cancel is no failure
        EXPECT_EQ(memoryFiles(), before);
    }
}

// A layer in longitude/latitude gives points in metres in its UTM zone.
TEST(LayerPoints, LongLatLayerInMetresAndFailures) {
    TempFolder tmp;
    std::vector<SurfacePoint> lonlat;
    // The latitude repeats every five points, so points 0 and 5 differ by 5e-4 degree in longitude
    // alone; the values count up from 100 to show the order of the points.
    for (int i = 0; i < 20; ++i) lonlat.push_back({-93.62 + i * 1e-4, 42.01 + (i % 5) * 1e-4, 100.0 + i});
    const std::string path = tmp.file("lonlat.shp");
    test::writePointShapefile(path, lonlat, 4326);
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(path));
    const auto found = pointsOfLayer(sf, 0, map::CoordinateSystem::ofVectorFile(path));
    ASSERT_TRUE(found) << found.reason();
    const LayerPoints& lp = *found;
    ASSERT_EQ(lp.points.size(), 20u);
    // Longitude -93.62 lies in the 6 degree strip from -96 to -90, which is zone 15.
    EXPECT_NE(lp.coordinateSystemWkt.find("UTM zone 15N"), std::string::npos);
    // 5e-4 degree of longitude at 42 degrees north.
    EXPECT_NEAR(std::hypot(lp.points[5].x - lp.points[0].x, lp.points[5].y - lp.points[0].y), 41.35, 0.1);
    EXPECT_EQ(lp.points[3].z, 103);
    // A column of texts, and an empty layer.
    GDALAllRegister();
    const std::string texts = tmp.file("texts.shp");
    GDALDatasetH ds =
        GDALCreate(GDALGetDriverByName("ESRI Shapefile"), texts.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "texts", nullptr, wkbPoint, nullptr);
    OGRFieldDefnH fd = OGR_Fld_Create("NAME", OFTString);
    OGR_L_CreateField(layer, fd, TRUE);
    OGR_Fld_Destroy(fd);
    for (int i = 0; i < 5; ++i) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldString(f, 0, "north");
        OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(g, 0, i, i);
        // The feature takes over the geometry here, so destroying the feature frees both.
        OGR_F_SetGeometryDirectly(f, g);
        EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
        OGR_F_Destroy(f);
    }
    // Closing writes the shapefile out; it has to come before the map component opens it.
    GDALClose(ds);
    map::Shapefile textLayer;
    ASSERT_TRUE(textLayer.Open(texts));
    EXPECT_NE(pointsOfLayer(textLayer, 0, {}).reason().find("texts"), std::string::npos);
    const std::string empty = tmp.file("empty.shp");
    test::writePointShapefile(empty, {});
    map::Shapefile emptyLayer;
    ASSERT_TRUE(emptyLayer.Open(empty));
    EXPECT_NE(pointsOfLayer(emptyLayer, 0, {}).reason().find("no shapes"), std::string::npos);
}

}  // namespace
}  // namespace tarvel::surface
