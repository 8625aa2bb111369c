// tarvel-map --export: a PNG with its world file and .prj as GDAL places
// it, an SVG as an XML parser reads it, a PDF as poppler's tools read it,
// the sheets of paper and their title block, the legend of the layers that
// show, and the failure to write one. And --image, which keeps its pictures unless the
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
#include <ogr_spatialref.h>

#include "app/map_command.h"
#include "map/projection.h"
#include "map/shapefile_cache.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

namespace fs = std::filesystem;

// Runs a shell command and returns what it prints to stdout. The exit status is dropped and stderr
// is not caught, so a caller that wants error messages adds 2>&1 to the command. If the pipe
// cannot be opened the result is empty, which the expectations on the text then report.
std::string output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) text.append(buf, n);
    return text;
}

// Asks the shell whether it can find the program, by the exit status of command -v. Tests use it
// to skip checks that need an outside tool instead of failing where the tool is not installed.
bool have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Reads a file whole, without newline translation. A file that cannot be opened gives an empty
// string.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives every test its own folder with a small point shapefile in it, and runs the command in this
// process, so that status, stdout and stderr can be checked directly.
class MapExport : public ::testing::Test {
protected:
    MapExport() {
        // The cache outlives a single test, so it is emptied before this test's field is written
        // and nothing read earlier can stand in for it.
        map::detail::cacheClear();
        // Forty points on a 400 m x 200 m patch of UTM zone 33N, V = 0 .. 390.
        std::vector<test::Row> rows;
        // Row i lies at (500000 + 10i, 5500000 + 5i) with V = 10i, so the last one, i = 39, is at
        // (500390, 5500195) with V = 390. Tests below rely on these numbers for legend ranges,
        // extents and the grid that covers the field.
        for (int i = 0; i < 40; ++i)
            rows.push_back(
                {"POINT (" + std::to_string(500000 + 10 * i) + " " + std::to_string(5500000 + 5 * i) + ")",
                 {std::to_string(10 * i)}});
        field = test::writeShapefile(dir.file("field.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, rows);
        // The temporary stream is closed at the end of the statement, so the .prj is complete on
        // disk before any run reads it.
        std::ofstream(dir.file("field.prj")) << map::CoordinateSystem::fromEpsg(32633).wkt();
    }
    // Returns the command's exit status. The texts are handed over only where a pointer is given,
    // and they replace what the string held before.
    int run(std::vector<std::string> args, std::string* err = nullptr, std::string* out = nullptr) {
        std::ostringstream o, e;
        const int status = runTarvelMap(args, o, e);
        if (err) *err = e.str();
        if (out) *out = o.str();
        return status;
    }
    // Puts the field, its activation and the breaks on V in front of the test's own options, so
    // that the layer is loaded and coloured before an export or image is asked for.
    std::vector<std::string> coloured(std::vector<std::string> more) {
        std::vector<std::string> args = {"--add", field, "--activate", "1", "--breaks", "V"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Declared as a member, so the folder exists before the constructor's body writes the field
    // into it.
    test::TempDir dir;
    std::string field;
};

TEST_F(MapExport, APictureWithItsWorldFileLiesWhereTheMapShowsAtItsCellSize) {
    const std::string png = dir.file("map.png");
    std::string err, out;
    // 192 dpi is twice the screen's 96, hence the factors of two below. The state goes to stdout
    // as JSON, which gives the extents to compare the world file with.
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
    // GDAL's order is left edge, cell width, row rotation, top edge, column rotation, cell height.
    // The edges are those of the top-left pixel's outer corner, although a world file names that
    // pixel's centre, and the height is negative because rows run south.
    double gt[6];
    ASSERT_EQ(ds->GetGeoTransform(gt), CE_None);
    const int width = ds->GetRasterXSize();
    GDALClose(ds);
    // 513 map pixels at twice the screen's resolution span the extents shown.
    const double cell = (xMax - xMin) / (513 * 2);
    // The tolerance is a fraction of the cell, so the check is equally strict at whatever scale
    // the map starts.
    EXPECT_NEAR(gt[1], cell, cell * 1e-9);
    EXPECT_NEAR(gt[5], -cell, cell * 1e-9);
    EXPECT_EQ(gt[2], 0);
    EXPECT_EQ(gt[4], 0);
    // The map's top-left corner is 8 screen pixels in and, below the title, 40 down.
    EXPECT_NEAR(gt[0] + 16 * cell, xMin, cell * 1e-6);
    // 40 screen pixels are 80 picture pixels at this resolution, and 8 are 16. Going down the
    // picture lowers y, so the offset is subtracted here where it is added for x.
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
    // If Python fails, the answer is empty, the words stay empty and every expectation below
    // fails, showing the answer.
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
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(bytes(pdf).rfind("%PDF-", 0), 0u);
    if (!have("pdfinfo") || !have("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string info = output("pdfinfo '" + pdf + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // Skips the six characters of "Pages:"; atoi passes over the blanks before the number.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    // One page of the map and its legend, 72 points to 96 screen pixels:
    // wider than the 513-pixel map and taller than its 457 pixels.
    const std::size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2) << info;
    // 72 / 96 = 0.75 points per screen pixel, so the page must be wider than 384.75 points and,
    // below, higher than 342.75.
    EXPECT_GT(w, 513 * 0.75);
    EXPECT_GT(h, 457 * 0.75);
    // At 96 dpi one pixel of the drawn page is one screen pixel. The command is run for its file
    // alone; pdftoppm adds the page number to the given stem, which makes page-1.png.
    output("pdftoppm -r 96 -png '" + pdf + "' '" + dir.file("page") + "'");
    const QImage page(QString::fromStdString(dir.file("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // The first break's yellow and the last one's dark green are on the page.
    int yellow = 0, green = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Only exact colours count, so pixels blended at the edge of a symbol are left out. At
            // least ten pure pixels of each colour are needed.
            const QRgb p = page.pixel(x, y);
            yellow += p == qRgb(255, 255, 0);
            green += p == qRgb(0, 64, 0);
        }
    EXPECT_GT(yellow, 9);
    EXPECT_GT(green, 9);
}

// The "Page size:" of pdfinfo, in points.
std::pair<double, double> pdfPageSize(const std::string& pdf) {
    const std::string info = output("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Page size:");
    // Both stay 0 when there is no such line, which is far from every paper size in the table of
    // cases.
    double w = 0, h = 0;
    if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
    return {w, h};
}

TEST_F(MapExport, ASheetIsAPdfPageOfItsPaperSize) {
    if (!have("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    // Paper sizes in points are millimetres / 25.4 * 72: A4's 210 x 297 mm gives 595.276 x 841.89.
    // Without an orientation the page follows the map's shape, so 300x600 turns it upright. The
    // margins must leave the page size alone, and the paper's name is accepted in lower case.
    const struct {
        std::vector<std::string> options;
        double width, height;  // points
    } cases[] = {
        {{"--page", "A4", "--orientation", "portrait"}, 595.276, 841.89},
        {{"--page", "a4", "--orientation", "landscape"}, 841.89, 595.276},
        // The map at its start size is wider than tall.
        {{"--page", "A4"}, 841.89, 595.276},
        {{"--page", "A4", "--size", "300x600"}, 595.276, 841.89},
        {{"--page", "A3", "--orientation", "portrait", "--margins", "0"}, 841.89, 1190.55},
        {{"--page", "Letter", "--orientation", "portrait", "--margins", "25"}, 612, 792},
    };
    for (const auto& c : cases) {
        const std::string pdf = dir.file("sheet.pdf");
        std::vector<std::string> more = c.options;
        more.insert(more.end(), {"--export", pdf, "--title", "Sheet"});
        std::string err;
        ASSERT_EQ(run(coloured(more), &err), 0) << err;
        const auto [w, h] = pdfPageSize(pdf);
        // Half a point allows for rounding in the file and in what pdfinfo prints. The paper's
        // name is only a label for the failure message.
        EXPECT_NEAR(w, c.width, 0.5) << c.options[1];
        EXPECT_NEAR(h, c.height, 0.5) << c.options[1];
    }
    // The window's shape stays the default.
    const std::string pdf = dir.file("window.pdf");
    ASSERT_EQ(run(coloured({"--export", pdf})), 0);
    const auto [w, h] = pdfPageSize(pdf);
    // Both sides are below A4's short side, so the page is A4 in neither orientation.
    EXPECT_LT(w, 595);
    EXPECT_LT(h, 595);
}

TEST_F(MapExport, ASheetsTitleBlockHoldsALongTitleWholeWithTheDateLayersAndSystem) {
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
    // A title of 10 000 characters in words that can be told apart.
    std::string title;
    // Each word is six characters with its blank, so the loop stops at 1667 words, w1000 to w2666,
    // or 10002 characters. All numbers have four digits, so no word can be found inside another.
    for (int i = 1000; title.size() < 10000; ++i) title += "w" + std::to_string(i) + " ";
    const std::string pdf = dir.file("long.pdf");
    // 1700000000 seconds after the epoch is 2023-11-14 22:13:20 UTC, the day looked for in the
    // text below.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    std::string err;
    const int status = run(coloured({"--page", "A4", "--export", pdf, "--title", title}), &err);
    // Removed before the status is asserted, because a failing ASSERT returns from the test at
    // once and would leave the fixed date to the tests that follow.
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(status, 0) << err;
    const std::string text = output("pdftotext '" + pdf + "' -");
    // The title is looked up word by word because it wraps over many lines on the page, so it does
    // not come back as one string.
    std::istringstream words(title);
    std::string word, missing;
    while (words >> word)
        if (text.find(word) == std::string::npos) missing += word + " ";
    EXPECT_EQ(missing, "") << "every word of the title is on the page";
    EXPECT_NE(text.find("2023-11-14"), std::string::npos) << "the date SOURCE_DATE_EPOCH names";
    EXPECT_NE(text.find("eld.shp"), std::string::npos) << "the layer (its \"fi\" may come as one glyph)";
    EXPECT_NE(text.find("EPSG:32633"), std::string::npos);
    EXPECT_NE(text.find("Scale 1:"), std::string::npos);
}

TEST_F(MapExport, APicturesPrjGivesGdalTheMapsSystem) {
    for (const char* page : {"window", "A4"}) {
        const std::string png = dir.file(std::string("map_") + page + ".png");
        std::string err;
        ASSERT_EQ(run(coloured({"--page", page, "--export", png, "--dpi", "40"}), &err), 0) << err;
        const std::string prj = dir.file(std::string("map_") + page + ".prj");
        ASSERT_TRUE(fs::exists(prj)) << page;
        OGRSpatialReference srs;
        // The ESRI:: prefix makes GDAL read the text as ESRI's dialect of WKT, whose names differ
        // from its own.
        ASSERT_EQ(srs.SetFromUserInput(("ESRI::" + bytes(prj)).c_str()), OGRERR_NONE) << bytes(prj);
        // The system GDAL matches the ESRI text with, as a GIS identifies it.
        int count = 0;
        int* confidence = nullptr;
        // Gives the known systems that resemble this one, best match first, with a confidence in
        // percent for each. The count is asserted before the first entry is used.
        OGRSpatialReferenceH* matches =
            OSRFindMatches(OGRSpatialReference::ToHandle(&srs), nullptr, &count, &confidence);
        ASSERT_GT(count, 0) << bytes(prj);
        const char* code = OSRGetAuthorityCode(matches[0], nullptr);
        EXPECT_STREQ(code ? code : "", "32633") << page;
        EXPECT_GE(confidence[0], 90) << page;
        // The list and the confidences belong to the caller. They are freed only here because code
        // points into the first match.
        OSRFreeSRSArray(matches);
        CPLFree(confidence);
        EXPECT_NE(bytes(prj).find("PROJCS[\"WGS_1984_UTM_Zone_33N\""), std::string::npos) << bytes(prj);
        // GDAL reads the world file beside it in the same system's metres.
        GDALAllRegister();
        auto* ds = static_cast<GDALDataset*>(GDALOpen(png.c_str(), GA_ReadOnly));
        ASSERT_NE(ds, nullptr);
        double gt[6];
        ASSERT_EQ(ds->GetGeoTransform(gt), CE_None);
        GDALClose(ds);
        // The field begins at easting 500000, so the picture's left edge lies a little west of it,
        // and its top edge north of 5500000. In degrees the same place would be near 15 east, far
        // outside these bounds.
        EXPECT_GT(gt[0], 499000);
        EXPECT_LT(gt[0], 500001);
        EXPECT_GT(gt[3], 5500000);
    }
}

TEST_F(MapExport, TitlesOfControlCharactersMakeAnSvgAndPdfThatParse) {
    if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
    std::string title = "Yield";
    // Covers 1 to 31. XML 1.0 allows only tab, line feed and carriage return among these, so the
    // others would make the SVG unreadable if they were written through.
    for (char c = 1; c < 32; ++c) title += c;
    // The literal is split because a hex escape takes every hex digit after it; in one piece the
    // digits of 2023 would become part of the escape.
    title +=
        "\x7f"
        "2023";
    const std::string svg = dir.file("control.svg");
    std::string err;
    ASSERT_EQ(run(coloured({"--export", svg, "--title", title}), &err), 0) << err;
    ASSERT_EQ(run(coloured({"--page", "A4", "--export", dir.file("control_a4.svg"), "--title", title}), &err),
              0)
        << err;
    // Prints one line per file. It looks for the title element directly below the root, and checks
    // only how its text starts, so it does not matter what the control characters turn into.
    std::ofstream(dir.file("parse.py")) << "import sys, xml.etree.ElementTree as E\n"
                                           "for f in sys.argv[1:]:\n"
                                           "    r = E.parse(f).getroot()\n"
                                           "    t = r.find('{http://www.w3.org/2000/svg}title')\n"
                                           "    print(t is not None and t.text.startswith('Yield'))\n";
    // With stderr included, a parser's error shows up in the comparison's failure message.
    EXPECT_EQ(output("python3 '" + dir.file("parse.py") + "' '" + svg + "' '" + dir.file("control_a4.svg") +
                     "' 2>&1"),
              "True\nTrue\n");
    if (!have("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string pdf = dir.file("control.pdf");
    ASSERT_EQ(run(coloured({"--export", pdf, "--title", title}), &err), 0) << err;
    // Poppler reports a damaged file on stderr, so it has to be caught for the search for "Syntax
    // Error" to mean anything.
    const std::string info = output("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Title:"), std::string::npos) << info;
    EXPECT_EQ(info.find("Syntax Error"), std::string::npos) << info;
}

TEST_F(MapExport, TheLegendListsOnlyTheLayersThatShow) {
    if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
    // A second field beside the first, and a grid over the first field only.
    std::vector<test::Row> rows;
    // These points run from easting 501000 to 501090, over 600 m east of the first field's last
    // point.
    for (int i = 0; i < 10; ++i)
        rows.push_back({"POINT (" + std::to_string(501000 + 10 * i) + " 5500000)", {std::to_string(i)}});
    const std::string other =
        test::writeShapefile(dir.file("other.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, rows);
    std::ofstream(dir.file("other.prj")) << map::CoordinateSystem::fromEpsg(32633).wkt();
    // Five cells of 100 m from the corner (499900, 5499900) reach to (500400, 5500400). That holds
    // the whole first field, which ends at (500390, 5500195), and none of the second. No cell has
    // the NODATA value, so the grid has no holes through which the field could show.
    std::ofstream(dir.file("cover.asc")) << "ncols 5\nnrows 5\nxllcorner 499900\nyllcorner 5499900\n"
                                            "cellsize 100\nNODATA_value -9999\n"
                                         << "1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n";
    std::ofstream(dir.file("cover.prj")) << map::CoordinateSystem::fromEpsg(32633).wkt();
    std::ofstream(dir.file("texts.py"))
        << "import sys, xml.etree.ElementTree as E\n"
           "r = E.parse(sys.argv[1]).getroot()\n"
           "print(' '.join(t.text or '' for t in r.iter('{http://www.w3.org/2000/svg}text')))\n";
    // Layers count from the top and a new one goes on top, so with two fields number 1 is
    // other.shp, and after --add-grid it is the grid. Two moves down then take the grid below both
    // fields.
    const struct {
        std::vector<std::string> options;
        bool field, otherField;
    } cases[] = {
        {{"--add", field, "--add", other}, true, true},
        {{"--add", field, "--add", other, "--check", "1", "off"}, true, false},
        {{"--add", field, "--add", other, "--add-grid", dir.file("cover.asc")}, false, true},
        // The grid below the field does not hide it.
        {{"--add", field, "--add", other, "--add-grid", dir.file("cover.asc"), "--activate", "1",
          "--move-down", "--move-down"},
         true,
         true},
    };
    for (const auto& c : cases) {
        const std::string svg = dir.file("legend.svg");
        std::vector<std::string> args = c.options;
        // The zoom comes after the layers are added, so that both fields are in view and a name is
        // absent from the legend only because its layer is switched off or covered.
        args.insert(args.end(), {"--zoom", "full", "--export", svg});
        std::string err;
        ASSERT_EQ(run(args, &err), 0) << err;
        const std::string texts = output("python3 '" + dir.file("texts.py") + "' '" + svg + "'");
        // Compares presence with the expected flag, so a layer listed wrongly fails just as one
        // left out does.
        EXPECT_EQ(texts.find("field.shp") != std::string::npos, c.field) << texts;
        EXPECT_EQ(texts.find("other.shp") != std::string::npos, c.otherField) << texts;
    }
}

TEST_F(MapExport, AFolderThatCannotBeWrittenSaysSoAndLeavesNothing) {
    for (const char* name : {"map.png", "map.svg", "map.pdf"}) {
        // The folder is never created, so opening the file must fail for each of the three
        // formats.
        const std::string path = dir.file("missing") + "/" + name;
        std::string err;
        EXPECT_EQ(run(coloured({"--export", path}), &err), 1) << name;
        // Position 0 means that the message begins with this text; the reason after the colon is
        // left open.
        EXPECT_EQ(err.find("tarvel-map: Cannot save " + path + ": "), 0u) << err;
        EXPECT_FALSE(fs::exists(dir.file("missing")));
    }
    std::string err;
    // This folder can be written to, so here it is the ending alone that makes the command fail.
    EXPECT_EQ(run(coloured({"--export", dir.file("map.tif")}), &err), 1);
    EXPECT_NE(err.find("the name ends in none of .png, .svg and .pdf"), std::string::npos) << err;
    // The .shp, .shx, .dbf and .prj. A fifth entry would be a file left behind by one of the
    // failed exports.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              4);  // the field's files
}

TEST_F(MapExport, ThePictureOfImageGainsTheScaleBarAndNorthArrowOnlyWhenSwitchedOn) {
    const std::string plain = dir.file("plain.png"), off = dir.file("off.png"), on = dir.file("on.png");
    ASSERT_EQ(run(coloured({"--image", plain})), 0);
    ASSERT_EQ(run(coloured({"--scale-bar", "off", "--north-arrow", "off", "--image", off})), 0);
    ASSERT_EQ(run(coloured({"--scale-bar", "on", "--north-arrow", "on", "--image", on})), 0);
    // Equal to the byte, so switching both off is the same as not naming them.
    EXPECT_EQ(bytes(plain), bytes(off));
    const QImage a(QString::fromStdString(plain)), b(QString::fromStdString(on));
    // The sizes must agree before pixels are compared, since the same coordinates are read from
    // both pictures.
    ASSERT_EQ(a.size(), b.size());
    // The bar at the bottom left, the arrow at the top right.
    auto differs = [&](QRect r) {
        // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(QRect(0, a.height() - 40, 120, 40)));
    EXPECT_TRUE(differs(QRect(a.width() - 40, 0, 40, 50)));
    // A patch away from both corners stays the same, so the additions do not shift or redraw the
    // map itself there.
    EXPECT_FALSE(differs(QRect(200, 150, 100, 100)));
}

}  // namespace
}  // namespace tarvel::app
