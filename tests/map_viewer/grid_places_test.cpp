// Grid layers drawn where they belong: a grid in another UTM zone, a rotated
// and a south-up grid over a field, each with a block of high cells that
// must show at its place on the map.
#include <gdal.h>

#include <charconv>
#include <cmath>

#include "engine/surface/color_ramps.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

std::string num(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

constexpr int kCells = 40;
constexpr double kHigh = 100;
// The 3 x 3 block of high cells: columns and rows 20 .. 22.
constexpr int kBlock = 20;

// A grid of kCells x kCells cells placed by `geo`, 0 everywhere but the
// block; `type` Float32 or signed bytes.
void writeGrid(const std::string& path, const double* geo, int epsg) {
    GDALAllRegister();
    GDALDatasetH ds =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), kCells, kCells, 1, GDT_Float32, nullptr);
    ASSERT_TRUE(ds);
    GDALSetGeoTransform(ds, const_cast<double*>(geo));
    GDALSetProjection(ds, map::CoordinateSystem::fromEpsg(epsg).wkt().c_str());
    std::vector<float> v(static_cast<std::size_t>(kCells) * kCells, 0.0f);
    for (int r = kBlock; r < kBlock + 3; ++r)
        for (int c = kBlock; c < kBlock + 3; ++c)
            v[static_cast<std::size_t>(r) * kCells + c] = static_cast<float>(kHigh);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, kCells, kCells, v.data(), kCells, kCells,
                           GDT_Float32, 0, 0),
              CE_None);
    GDALClose(ds);
}

// The middle of the block in the grid's own system.
map::Point blockCentre(const double* geo) {
    const double c = kBlock + 1.5, r = kBlock + 1.5;
    return {geo[0] + geo[1] * c + geo[2] * r, geo[3] + geo[4] * c + geo[5] * r};
}

class GridPlaces : public Viewer {
protected:
    // A field of 30 x 30 points 10 m apart around (x0, y0) in `epsg`.
    std::string field(double x0, double y0, int epsg) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i)
                rows.push_back(
                    {"POINT (" + num(x0 - 150 + 10.0 * i) + " " + num(y0 - 150 + 10.0 * j) + ")", {"1"}});
        const std::string p =
            test::writeShapefile(dir.file("field.shp"), wkbPoint, {{"V", OFTReal, 16, 6}}, rows);
        writePrj(p, epsg);
        return p;
    }

    // The map place of the grid layer's high pixels (their mean), and
    // whether the picture leaves anything undrawn.
    map::Point highPixels(int handle, bool& someUndrawn) {
        const map::Layer* l = form.Map1.layer(handle);
        EXPECT_TRUE(l && l->image);
        const map::RgbImage& im = *l->image;
        const Rgb high = surface::presetRamp(4, 0, kHigh).colorOf(kHigh);
        double sx = 0, sy = 0, n = 0;
        someUndrawn = false;
        const double pw = (im.extents.xMax - im.extents.xMin) / im.width,
                     ph = (im.extents.yMax - im.extents.yMin) / im.height;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const Rgb c = im.pixels[static_cast<std::size_t>(y) * im.width + x];
                if (im.noDataColor && c == *im.noDataColor) someUndrawn = true;
                if (c != high) continue;
                sx += im.extents.xMin + (x + 0.5) * pw;
                sy += im.extents.yMax - (y + 0.5) * ph;
                ++n;
            }
        EXPECT_GT(n, 0);
        return {sx / std::max(1.0, n), sy / std::max(1.0, n)};
    }

    int addGrid(const std::string& path) {
        dialogs.openAnswers.push_back(path);
        const int before = form.lvLegend.count();
        cmdAddGrid_Click(form);
        return form.lvLegend.count() > before ? form.lvLegend.items[0].tag : -1;
    }
};

TEST_F(GridPlaces, GridsAreDrawnAtTheirPlaceOnTheMap) {
    // The field in UTM zone 32 near the edge of zone 33 (11.9 E, 50 N).
    map::Point centre32{0, 0};
    {
        std::vector<map::Point> p{{11.9, 50.0}};
        ASSERT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(4326),
                                         map::CoordinateSystem::fromEpsg(32632), p));
        centre32 = {std::round(p[0].x), std::round(p[0].y)};
    }
    std::vector<map::Point> in33{centre32};
    ASSERT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(32632),
                                     map::CoordinateSystem::fromEpsg(32633), in33));
    const double s = 5, turn = 30 * M_PI / 180;
    const map::Point c33 = in33[0];
    struct Case {
        const char* name;
        int epsg;
        double geo[6];
    };
    // Each grid's block is around the field's centre.
    const double half = (kBlock + 1.5) * s;
    const Case cases[] = {
        {"another UTM zone", 32633, {c33.x - half, s, 0, c33.y + half, 0, -s}},
        {"south-up", 32632, {centre32.x - half, s, 0, centre32.y - half, 0, s}},
        {"rotated by 30 degrees",
         32632,
         {centre32.x - half * (std::cos(turn) + std::sin(turn)), s * std::cos(turn), s * std::sin(turn),
          centre32.y - half * (std::sin(turn) - std::cos(turn)), s * std::sin(turn), -s * std::cos(turn)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmdClearLayers_Click(form);
        ASSERT_GE(add(field(centre32.x, centre32.y, 32632)), 0);
        const std::string tif = dir.file(std::string("grid") + std::to_string(&c - cases) + ".tif");
        writeGrid(tif, c.geo, c.epsg);
        const int h = addGrid(tif);
        ASSERT_GE(h, 0) << (dialogs.messages.empty() ? "no layer" : dialogs.messages.back());
        // Where the block lies in the map's system, zone 32.
        std::vector<map::Point> expected{blockCentre(c.geo)};
        ASSERT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(c.epsg),
                                         map::CoordinateSystem::fromEpsg(32632), expected));
        EXPECT_NEAR(expected[0].x, centre32.x, 1e-6 + (c.epsg == 32632 ? 0 : 1));
        bool undrawn = false;
        const map::Point seen = highPixels(h, undrawn);
        EXPECT_NEAR(seen.x, expected[0].x, s / 2);
        EXPECT_NEAR(seen.y, expected[0].y, s / 2);
        // A grid at an angle to the map leaves the corners of its box undrawn.
        if (c.epsg != 32632 || c.geo[2] != 0) {
            EXPECT_TRUE(undrawn);
        }
    }
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
