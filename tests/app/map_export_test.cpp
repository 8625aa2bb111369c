// tarvel-map --export: a PNG with its world file as GDAL places it, an SVG
// as an XML parser reads it, a PDF as poppler's tools read it, and the
// failure to write one. And --image, which keeps its pictures unless the
// scale bar or north arrow is switched on.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gdal_priv.h>

#include "app/map_command.h"
#include "map/projection.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

namespace fs = std::filesystem;

std::string output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) text.append(buf, n);
    return text;
}

bool have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MapExport : public ::testing::Test {
protected:
    MapExport() {
        map::detail::cacheClear();
        // Forty points on a 400 m x 200 m patch of UTM zone 33N, V = 0 .. 390.
        std::vector<test::Row> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(
                {"POINT (" + std::to_string(500000 + 10 * i) + " " + std::to_string(5500000 + 5 * i) + ")",
                 {std::to_string(10 * i)}});
        field = test::writeShapefile(dir.file("field.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, rows);
        std::ofstream(dir.file("field.prj")) << map::CoordinateSystem::fromEpsg(32633).wkt();
    }
    int run(std::vector<std::string> args, std::string* err = nullptr, std::string* out = nullptr) {
        std::ostringstream o, e;
        const int status = runTarvelMap(args, o, e);
        if (err) *err = e.str();
        if (out) *out = o.str();
        return status;
    }
    std::vector<std::string> coloured(std::vector<std::string> more) {
        std::vector<std::string> args = {"--add", field, "--activate", "1", "--breaks", "V"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    test::TempDir dir;
    std::string field;
};

TEST_F(MapExport, APictureWithItsWorldFileLiesWhereTheMapShowsAtItsCellSize) {
    const std::string png = dir.file("map.png");
    std::string err, out;
    ASSERT_EQ(
        run(coloured({"--export", png, "--dpi", "192", "--title", "Field", "--state", "-"}), &err, &out), 0)
        << err;
    ASSERT_TRUE(fs::exists(dir.file("map.pgw")));
    const QJsonObject extents =
        QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["extents"].toObject();
    const double xMin = extents["xMin"].toDouble(), yMax = extents["yMax"].toDouble();
    const double xMax = extents["xMax"].toDouble();

    GDALAllRegister();
    auto* ds = static_cast<GDALDataset*>(GDALOpen(png.c_str(), GA_ReadOnly));
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(ds->GetGeoTransform(gt), CE_None);
    const int width = ds->GetRasterXSize();
    GDALClose(ds);
    // 513 map pixels at twice the screen's resolution span the extents shown.
    const double cell = (xMax - xMin) / (513 * 2);
    EXPECT_NEAR(gt[1], cell, cell * 1e-9);
    EXPECT_NEAR(gt[5], -cell, cell * 1e-9);
    EXPECT_EQ(gt[2], 0);
    EXPECT_EQ(gt[4], 0);
    // The map's top-left corner is 8 screen pixels in and, below the title, 40 down.
    EXPECT_NEAR(gt[0] + 16 * cell, xMin, cell * 1e-6);
    EXPECT_NEAR(gt[3] - 80 * cell, yMax, cell * 1e-6);
    EXPECT_GT(width, 513 * 2);  // the legend beside the map
    if (have("gdalinfo")) {
        const std::string info = output("gdalinfo '" + png + "'");
        EXPECT_NE(info.find("Pixel Size = ("), std::string::npos) << info;
    }
}

TEST_F(MapExport, AnSvgIsADrawingOfRectanglesAndTextsThatAnXmlParserReads) {
    const std::string svg = dir.file("map.svg");
    std::string err;
    ASSERT_EQ(run(coloured({"--export", svg, "--title", "Yield"}), &err), 0) << err;
    if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "r = E.parse(sys.argv[1]).getroot()\n"
        "ns = '{http://www.w3.org/2000/svg}'\n"
        "texts = ' '.join(t.text or '' for t in r.iter(ns + 'text'))\n"
        "print(r.tag == ns + 'svg', sum(1 for _ in r.iter(ns + 'rect')) + sum(1 for _ in r.iter(ns + "
        "'path')),"
        " 'Yield' in texts, 'field.shp' in texts, '0 \\u2013 55.7143' in texts)\n";
    std::ofstream(dir.file("read_svg.py")) << script;
    const std::string answer = output("python3 '" + dir.file("read_svg.py") + "' '" + svg + "'");
    std::istringstream in(answer);
    std::string isSvg, shapes, title, name, range;
    in >> isSvg >> shapes >> title >> name >> range;
    EXPECT_EQ(isSvg, "True") << answer;
    EXPECT_GT(std::atoi(shapes.c_str()), 10) << answer;
    EXPECT_EQ(title, "True") << answer;
    EXPECT_EQ(name, "True") << answer;
    EXPECT_EQ(range, "True") << answer;
}

TEST_F(MapExport, APdfIsOnePageThatPopplerDrawsWithTheBreakColours) {
    const std::string pdf = dir.file("map.pdf");
    std::string err;
    ASSERT_EQ(run(coloured({"--export", pdf})), 0) << err;
    EXPECT_EQ(bytes(pdf).rfind("%PDF-", 0), 0u);
    if (!have("pdfinfo") || !have("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string info = output("pdfinfo '" + pdf + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    // One page of the map and its legend, 72 points to 96 screen pixels:
    // wider than the 513-pixel map and taller than its 457 pixels.
    const std::size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2) << info;
    EXPECT_GT(w, 513 * 0.75);
    EXPECT_GT(h, 457 * 0.75);
    output("pdftoppm -r 96 -png '" + pdf + "' '" + dir.file("page") + "'");
    const QImage page(QString::fromStdString(dir.file("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // The first break's yellow and the last one's dark green are on the page.
    int yellow = 0, green = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            yellow += p == qRgb(255, 255, 0);
            green += p == qRgb(0, 64, 0);
        }
    EXPECT_GT(yellow, 9);
    EXPECT_GT(green, 9);
}

TEST_F(MapExport, AFolderThatCannotBeWrittenSaysSoAndLeavesNothing) {
    for (const char* name : {"map.png", "map.svg", "map.pdf"}) {
        const std::string path = dir.file("missing") + "/" + name;
        std::string err;
        EXPECT_EQ(run(coloured({"--export", path}), &err), 1) << name;
        EXPECT_EQ(err.find("tarvel-map: Cannot save " + path + ": "), 0u) << err;
        EXPECT_FALSE(fs::exists(dir.file("missing")));
    }
    std::string err;
    EXPECT_EQ(run(coloured({"--export", dir.file("map.tif")}), &err), 1);
    EXPECT_NE(err.find("the name ends in none of .png, .svg and .pdf"), std::string::npos) << err;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              4);  // the field's files
}

TEST_F(MapExport, ThePictureOfImageGainsTheScaleBarAndNorthArrowOnlyWhenSwitchedOn) {
    const std::string plain = dir.file("plain.png"), off = dir.file("off.png"), on = dir.file("on.png");
    ASSERT_EQ(run(coloured({"--image", plain})), 0);
    ASSERT_EQ(run(coloured({"--scale-bar", "off", "--north-arrow", "off", "--image", off})), 0);
    ASSERT_EQ(run(coloured({"--scale-bar", "on", "--north-arrow", "on", "--image", on})), 0);
    EXPECT_EQ(bytes(plain), bytes(off));
    const QImage a(QString::fromStdString(plain)), b(QString::fromStdString(on));
    ASSERT_EQ(a.size(), b.size());
    // The bar at the bottom left, the arrow at the top right.
    auto differs = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(QRect(0, a.height() - 40, 120, 40)));
    EXPECT_TRUE(differs(QRect(a.width() - 40, 0, 40, 50)));
    EXPECT_FALSE(differs(QRect(200, 150, 100, 100)));
}

}  // namespace
}  // namespace tarvel::app
