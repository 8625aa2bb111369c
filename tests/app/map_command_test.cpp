// tarvel-map in process: its options, the state JSON, the picture and the
// exit statuses.
#include <gdal.h>
#include <algorithm>

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

#include "app/map_command.h"
#include "app/map_run.h"
#include "map/shapefile_cache.h"
#include "fifo_watchdog.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

// The result of one call of runTarvelMap. out holds JSON and nothing else only when the arguments
// end in "--state", "-", so state() makes sense for those runs alone.
struct MapRun {
    int status = -1;
    std::string out, err;
    // Parses out anew on each call. A parse error is recorded as a test failure and an empty
    // object comes back, so later lookups read as empty or zero values instead of crashing.
    QJsonObject state() const {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(out), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
        return d.object();
    }
};

// Each test gets a fresh folder with two small point layers. "field" has a number and a text
// column over ten points, and "other" has two points and no text column, which also makes it the
// layer with too few points to contour.
class TarvelMap : public ::testing::Test {
protected:
    TarvelMap() {
        // The cache outlives a single test because everything runs in one process, so it is
        // emptied before new files are written.
        map::detail::cacheClear();
        // Ten points at (i, 2i) with V = 10 i and a text column.
        std::vector<std::vector<std::optional<std::string>>> cells;
        // Row 3, for example, is V = 30 and NAME = "p3", at the point (3, 6). V therefore runs
        // from 0 to 90, the range that the class bounds in the tests below are worked out from.
        for (int i = 0; i < 10; ++i) cells.push_back({std::to_string(10 * i), "p" + std::to_string(i)});
        field =
            test::writeShapefile(dir.file("field.shp"), wkbPoint,
                                 {{"V", OFTReal, 10, 2}, {"NAME", OFTString, 8, 0}}, test::pointRows(cells));
        other = test::writeShapefile(dir.file("other.shp"), wkbPoint, {{"V", OFTReal, 10, 2}},
                                     test::pointRows({{"1"}, {"2"}}));
    }
    // Calls the program's entry point directly with string streams in place of the standard ones.
    // Every call starts from the argument list alone, so a test that needs a layer has to add it
    // again in each run.
    MapRun run(std::vector<std::string> args) {
        std::ostringstream out, err;
        MapRun r;
        r.status = runTarvelMap(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    test::TempDir dir;
    std::string field, other;
};

TEST_F(TarvelMap, BadCommandLinesExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},
        {"stray"},
        {"--add"},
        {"--check", "1", "maybe"},
        {"--check", "0", "on"},
        {"--min-color", "1,2"},
        {"--min-color", "1,2,256"},
        {"--break-color", "7", "1,2,3"},
        {"--zoom", "sideways"},
        {"--cursor", "lasso"},
        {"--drag", "1", "2", "3"},
        {"--click", "x", "1"},
        {"--size", "0x10"},
        {"--size", "100"},
        {"--wheel", "1", "1", "1.5"},
        {"--method", "IDW3"},
        {"--method", "idw"},
        {"--contour"},
        {"--add-grid"},
        {"--save-layer"},
        {"--fill", "yes"},
        {"--classes", "natural"},
        {"--classes", "Quantile"},
        {"--colours", "red"},
        {"--colours"},
    };
    for (const auto& args : cases) {
        const MapRun r = run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        // One line that names the fault and where the options are told.
        EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("; see tarvel-map --help\n"), std::string::npos) << r.err;
    }
    // A value out of range names the range.
    for (const auto& [args, range] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--export", "x.png", "--dpi", "5"}, "a whole number from 10 to 1200"},
             {{"--break-color", "7", "1,2,3"}, "a whole number from 0 to 6"},
             {{"--check", "1", "yes"}, "on or off"}}) {
        const MapRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("it must be " + range + "; see tarvel-map --help"), std::string::npos) << r.err;
    }
    const MapRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--zoom-shape TEXT"), std::string::npos);
}

TEST_F(TarvelMap, OptionsRunInOrderOnOneViewer) {
    // A layer added later goes on top, so after both --add options "other" is entry 1 and "field"
    // entry 2. The second --move-down swaps them, which is why --check 2 then switches "other" off
    // and the second --activate 1 selects "field". Any option handled out of turn would change
    // which layer the later ones act on.
    const MapRun r = run({"--add",
                          field,
                          "--add",
                          other,
                          "--move-down",
                          "--activate",
                          "1",
                          "--move-down",
                          "--check",
                          "2",
                          "off",
                          "--activate",
                          "1",
                          "--grad-max",
                          "50",
                          "--gradient",
                          "v",
                          "--breaks",
                          "0",
                          "--min-color",
                          "1,2,3",
                          "--break-color",
                          "6",
                          "4,5,6",
                          "--label-color",
                          "0,0,255",
                          "--label",
                          "0",
                          "name",
                          "--cursor",
                          "pan",
                          "--size",
                          "200x100",
                          "--state",
                          "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject s = r.state();
    const QJsonArray legend = s["legend"].toArray();
    ASSERT_EQ(legend.size(), 2);
    // "Move Down" without an active layer does nothing; with "other" active it goes below "field".
    EXPECT_EQ(legend[0]["text"].toString().toStdString(), "field.shp");
    EXPECT_EQ(legend[1]["text"].toString().toStdString(), "other.shp");
    EXPECT_TRUE(legend[0]["checked"].toBool());
    EXPECT_FALSE(legend[1]["checked"].toBool());
    EXPECT_TRUE(legend[0]["selected"].toBool());
    const QJsonObject boxes = s["boxes"].toObject();
    // The lower gradient box was not set and is filled from the column's minimum, 0, while the
    // upper one keeps the 50 given by --grad-max before --gradient ran.
    EXPECT_EQ(boxes["txtGradMin"].toString().toStdString(), "0");
    EXPECT_EQ(boxes["txtGradMax"].toString().toStdString(), "50");
    EXPECT_EQ(boxes["txtBreakMax"].toString().toStdString(), "90");
    // The range 0 to 90 is cut into seven equal classes, so the lower bound of row 1 is 90 / 7,
    // shown with 15 significant digits.
    EXPECT_EQ(boxes["txtBreakColorLow(1)"].toString().toStdString(), "12.8571428571429");
    // Colours are stored as one integer, red + 256 * green + 65536 * blue, so 1,2,3 becomes 1 +
    // 512 + 196608 = 197121.
    EXPECT_EQ(s["colorButtons"]["cmdMinColor"].toInt(), 1 + 256 * 2 + 65536 * 3);
    EXPECT_EQ(s["SSTab3"].toInt(), 2);
    EXPECT_EQ(s["cursorMode"].toInt(), 2);
    const QJsonArray layers = s["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    // The layer is looked up by its handle, 0 for the first one added, so that the check does not
    // depend on the order of the array after the moves.
    const QJsonObject f = layers[1]["handle"].toInt() == 0 ? layers[1].toObject() : layers[0].toObject();
    EXPECT_EQ(f["name"].toString().toStdString(), "field.shp");
    EXPECT_TRUE(f["visible"].toBool());
    EXPECT_EQ(f["position"].toInt(), 1);
    const QJsonArray fills = f["shapeFillColors"].toArray();
    ASSERT_EQ(fills.size(), 10);
    EXPECT_EQ(fills[9].toInt(), 64 * 256) << "90 in break 6, coloured before the button changed";
    // The button does hold the new colour, 4 + 1280 + 393216 = 394500, though the shapes keep the
    // old one: setting a break colour does not recolour a layer that has already been classed.
    EXPECT_EQ(s["colorButtons"]["cmdBreakColor(6)"].toInt(), 4 + 256 * 5 + 65536 * 6);
    const QJsonArray labels = f["labels"].toArray();
    ASSERT_EQ(labels.size(), 10);
    // Label 3 belongs to the point (3, 6) and takes its text from NAME, although the option
    // spelled the column "name". Its colour is pure blue, 255 in the highest of the three parts.
    EXPECT_EQ(labels[3]["text"].toString().toStdString(), "p3");
    EXPECT_EQ(labels[3]["x"].toDouble(), 3);
    EXPECT_EQ(labels[3]["y"].toDouble(), 6);
    EXPECT_EQ(labels[3]["color"].toInt(), 65536 * 255);
    EXPECT_TRUE(s["messages"].toArray().isEmpty());
}

// --classes and --colours act on the next --breaks; each legend entry lists
// the classes of its layer's scheme.
TEST_F(TarvelMap, ClassesColoursAndTheLegendsClasses) {
    // V = 0, 10, .. 90: mean 45, sd 30.3, so only the breaks at +-0.5 sd
    // lie inside; evenly spread values have quantiles at 90 j / 7.
    const struct {
        // Options placed ahead of --breaks. An empty list stands for the defaults, equal intervals
        // in the default colours, and the loop below also uses that emptiness to recognise the
        // equal-interval case.
        std::vector<std::string> options;
        std::size_t classes;
        // True where the bounds are expected at 90 i / 7. This holds for equal intervals and,
        // because the values are evenly spread, for quantiles too. The jenks bounds have to fall
        // elsewhere or are at least not checked against these steps.
        bool evenSteps;
        std::array<int, 3> firstColor;
        // True where standard error must say that there are fewer classes than rows. Only sd does:
        // its breaks at 45 - 15.1 and 45 + 15.1 lie inside the data, while the next ones out, at
        // 1.5 sd, would be about -0.4 and 90.4, so three classes remain.
        bool note;
    } cases[] = {
        {{}, 7, true, {255, 255, 0}, false},
        {{"--classes", "quantile", "--colours", "grey"}, 7, true, {224, 224, 224}, false},
        {{"--classes", "jenks", "--colours", "rdylgn"}, 7, false, {215, 48, 39}, false},
        {{"--colours", "viridis", "--classes", "sd"}, 3, false, {68, 1, 84}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--add", field, "--activate", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // --breaks has to follow the case's options, since they act on the next classing only.
        // "other" is added afterwards, so it becomes legend entry 0 and pushes the coloured layer
        // to entry 1.
        args.insert(args.end(), {"--breaks", "V", "--add", other, "--state", "-"});
        const MapRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject s = r.state();
        const QJsonArray legend = s["legend"].toArray();
        ASSERT_EQ(legend.size(), 2);
        EXPECT_TRUE(legend[0]["classes"].toArray().isEmpty()) << "other.shp is not coloured";
        const QJsonArray classes = legend[1]["classes"].toArray();
        ASSERT_EQ(classes.size(), static_cast<int>(c.classes));
        EXPECT_EQ(classes[0]["low"].toDouble(), 0);
        EXPECT_EQ(classes[classes.size() - 1]["high"].toDouble(), 90);
        for (int i = 0; i < classes.size(); ++i) {
            if (c.evenSteps) {
                EXPECT_NEAR(classes[i]["low"].toDouble(), 90.0 * i / 7, 1e-9);
                EXPECT_NEAR(classes[i]["high"].toDouble(), 90.0 * (i + 1) / 7, 1e-9);
            }
            if (i > 0 && !c.options.empty()) {  // equal intervals compute each bound apart
                // The other schemes must give neighbours the very same bound, with no gap or
                // overlap even in the last digit, so this compares exactly and not within a
                // tolerance.
                EXPECT_EQ(classes[i]["low"].toDouble(), classes[i - 1]["high"].toDouble());
            }
            const QJsonArray color = classes[i]["color"].toArray();
            ASSERT_EQ(color.size(), 3);
            // The legend gives three separate parts and the button one packed integer, so the
            // parts are packed the same way before comparing. For the default first class,
            // 255,255,0 gives 65535.
            EXPECT_EQ(color[0].toInt() + 256 * color[1].toInt() + 65536 * color[2].toInt(),
                      s["colorButtons"]["cmdBreakColor(" + QString::number(i) + ")"].toInt());
        }
        const QJsonArray first = classes[0]["color"].toArray();
        EXPECT_EQ((std::array<int, 3>{first[0].toInt(), first[1].toInt(), first[2].toInt()}), c.firstColor);
        // Rows beyond the classes are empty; the note goes to standard error.
        const QJsonObject boxes = s["boxes"].toObject();
        // Row 6 is the last of the seven, so it is empty as soon as a scheme yields fewer classes.
        EXPECT_EQ(boxes["txtBreakColorLow(6)"].toString().isEmpty(), c.classes < 7);
        EXPECT_EQ(r.err.find("--breaks V: 3 classes only") != std::string::npos, c.note) << r.err;
    }
}

TEST_F(TarvelMap, MessagesExitOneAndAreListed) {
    const std::string missing = dir.file("gone.shp");
    // The run goes on after a failed option: the second file is still tried and the state still
    // written. notes.txt is never created either, yet its message is about the kind of file, so
    // the name is judged before the file is looked for.
    const MapRun r = run({"--add", missing, "--drop", dir.file("notes.txt"), "--state", "-"});
    EXPECT_EQ(r.status, 1);
    const QJsonArray messages = r.state()["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toString().toStdString(), "The file, " + missing + " was not found.");
    EXPECT_EQ(messages[1].toString().toStdString(),
              "The file, " + dir.file("notes.txt") + " is not a shapefile.");
    EXPECT_NE(r.err.find("was not found."), std::string::npos);
}

// A column, layer or legend entry named that is not there fails the run: exit
// 1, and the message, with what there is, on stderr and in the state.
TEST_F(TarvelMap, NamesThatFindNothingExitOneWithWhatThereIs) {
    // A near miss gets a suggestion and a far one does not: "NAM" lacks one letter of NAME and
    // "NMAE" swaps two, while "NOPE" and "W" resemble no column. Layer handles count from 0 and
    // legend entries from 1, as the listings in the messages show.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--breaks", "NOPE"}, "--breaks NOPE: no column NOPE in field.shp; Columns: V, NAME"},
        {{"--gradient", "NAM"},
         "--gradient NAM: no column NAM in field.shp; did you mean NAME? Columns: V, NAME"},
        {{"--contour", "W"}, "--contour W: no column W in field.shp; Columns: V, NAME"},
        {{"--label", "0", "NMAE"},
         "--label 0 NMAE: no column NMAE in field.shp; did you mean NAME? Columns: V, NAME"},
        {{"--label", "7", "V"},
         "--label 7: the map has no layer with handle 7; its layers by handle: 0 - field.shp"},
        {{"--activate", "3"}, "--activate 3: the legend has no entry 3; its entries: 1 field.shp"},
        {{"--check", "2", "off"}, "--check 2: the legend has no entry 2; its entries: 1 field.shp"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--add", field, "--activate", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--state", "-"});
        const MapRun r = run(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        // The same text is expected twice, on standard error with the program's name in front and
        // in the state without it. Ending the search text with a line break makes sure nothing
        // follows the message.
        EXPECT_NE(r.err.find("tarvel-map: " + c.message + "\n"), std::string::npos) << r.err;
        const QJsonArray messages = r.state()["messages"].toArray();
        ASSERT_EQ(messages.size(), 1) << c.args[0];
        EXPECT_EQ(messages[0].toString().toStdString(), c.message);
    }
    // Found names, in any letter case of any script, keep exit 0; so does a
    // method in any letter case.
    const std::string german =
        test::writeShapefile(dir.file("german.shp"), wkbPoint, {{"ERTRAG\xC3\x96", OFTReal, 10, 2}},
                             test::pointRows({{"1"}, {"2"}, {"3"}}));
    // The column name ends in a capital O with umlaut, the bytes C3 96, and the option in the
    // small letter, C3 B6. A comparison that folds ASCII letters only would not find the column,
    // and the largest value, 3, would not reach the box.
    const MapRun found = run({"--add", german, "--activate", "1", "--breaks", "ertrag\xC3\xB6", "--method",
                              "idw2", "--state", "-"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.state()["boxes"].toObject()["txtBreakMax"].toString().toStdString(), "3");
    // Only the parser is called here, so this checks that the name is accepted without contouring
    // anything.
    EXPECT_TRUE(parseMapCommandLine({"--method", "Kriging"}).error.empty());
    // A file not found: exit 1; the picture and the state are written, the
    // state with the message.
    const std::string png = dir.file("none.png");
    // The failed --add leaves the map without a layer, so the picture is of an empty map.
    const MapRun gone = run({"--add", dir.file("gone.shp"), "--image", png, "--state", "-"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(gone.state()["messages"].toArray().size(), 1);
}

TEST_F(TarvelMap, ZoomSelectAndThePicture) {
    const std::string png = dir.file("map.png"), bmp = dir.file("map.bmp");
    // Full view of the ten points, then a select box over the left half of the picture.
    const MapRun r =
        run({"--add", field, "--activate", "1", "--point-color", "0,0,255", "--cursor", "select", "--drag",
             "0", "0", "100", "100", "--size", "200x100", "--image", png, "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject s = r.state();
    const QJsonArray fills = s["layers"][0]["shapeFillColors"].toArray();
    int lit = 0;
    // 65535 is 255 + 256 * 255, yellow, the colour of selected points. The count must lie strictly
    // between 0 and 10: none would mean the box missed, and all ten that it was ignored.
    for (const auto& v : fills) lit += v.toInt() == 65535;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 10);
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 100));
    // Yellow must come from the selected points and blue from the rest, which --point-color made
    // blue. Only pixels of exactly these colours count, and one of each is enough, so the test
    // does not depend on the size or edges of the symbols.
    int yellow = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            yellow += p == qRgb(255, 255, 0);
            blue += p == qRgb(0, 0, 255);
        }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(blue, 0);
    // BMP by the name; zoom-shape and zoom prev move the extents and back.
    const MapRun b = run({"--add", field, "--activate", "1", "--zoom-shape", "3", "--zoom", "prev", "--zoom",
                          "in", "--wheel", "10", "10", "-1", "--image", bmp, "--state", "-"});
    ASSERT_EQ(b.status, 0) << b.err;
    // No --size was given, so this is the default size of the picture. Naming the format makes the
    // load fail, with an empty size, if something other than a BMP was written under that name.
    EXPECT_EQ(QImage(QString::fromStdString(bmp), "BMP").size(), QSize(513, 457));
    // A picture that cannot be written.
    const MapRun bad = run({"--add", field, "--image", dir.file("no/such/folder/map.png")});
    // The command line itself is valid, so a picture that cannot be written gives 1 and not 2.
    EXPECT_EQ(bad.status, 1);
}

TEST_F(TarvelMap, ContoursGridsAndSavedLayers) {
    // A 12 x 12 field, 5 m apart, V = column index.
    std::vector<test::Row> rows;
    // Points lie at 500000 to 500055 by 5000000 to 5000055, and V rises from 0 in the first column
    // to 11 in the last.
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i)
            rows.push_back(
                {"POINT (" + std::to_string(500000 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                 {std::to_string(i)}});
    const std::string shp = test::writeShapefile(dir.file("f.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, rows);
    const std::string tif = dir.file("surface.tif"), bands = dir.file("bands.shp");
    // --contour adds two layers above the field, so the legend then reads contours, surface, field
    // from the top. The first --save-layer takes the layer that is active right after contouring;
    // the surface has to be picked with --activate 2 before it can be saved as a GeoTIFF.
    MapRun r = run({"--add",      shp,
                    "--activate", "1",
                    "--interval", "2 units",
                    "--method",   "NN",
                    "--fill",     "--smooth",
                    "3",          "--contour",
                    "V",          "--save-layer",
                    bands,        "--activate",
                    "2",          "--save-layer",
                    tif,          "--state",
                    "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonObject st = r.state();
    QJsonArray legend = st["legend"].toArray();
    ASSERT_EQ(legend.size(), 3);
    EXPECT_EQ(legend[0].toObject()["text"].toString().toStdString(), "f.shp V Nat. Neighbor. contours");
    EXPECT_EQ(legend[1].toObject()["text"].toString().toStdString(), "f.shp V Nat. Neighbor.");
    QJsonArray layers = st["layers"].toArray();
    ASSERT_EQ(layers.size(), 3);
    // The legend lists the top layer first and the layers array ends with it. The surface is the
    // middle one of three, so it has index 1 in both, while the field and the contours, at the
    // ends, carry no grid.
    const QJsonObject grid = layers[1].toObject()["grid"].toObject();
    EXPECT_EQ(layers[1].toObject()["kind"].toString().toStdString(), "image");
    // Natural neighbour values are weighted means of the data and smoothing averages them again,
    // so the surface cannot leave the range 0 to 11 of the column.
    EXPECT_GE(grid["minimum"].toDouble(), 0);
    EXPECT_LE(grid["maximum"].toDouble(), 11);
    EXPECT_GT(grid["columns"].toInt(), 5);
    EXPECT_FALSE(layers[0].toObject().contains("grid"));
    EXPECT_FALSE(layers[2].toObject().contains("grid"));
    EXPECT_TRUE(std::filesystem::exists(bands));
    ASSERT_TRUE(std::filesystem::exists(tif));

    // The saved surface added again has the same range and size.
    r = run({"--add-grid", tif, "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject again = r.state()["layers"].toArray()[0].toObject()["grid"].toObject();
    // The whole grid object is compared, so anything lost or rounded while saving and reading the
    // file back shows up here, not just a change of range.
    EXPECT_EQ(again, grid);

    // The cell size and radius asked for: the saved GeoTIFF's cells and its algorithm.
    struct GridCase {
        const char* cell;
        // An empty radius leaves the choice to the program, which the second case expects to be
        // 2.5 cells: 2.5 * 3.5 = 8.75. The cell size may carry a unit, as "3.5 m" does.
        const char* radius;
        double cellSize;
        const char* algorithm;
    };
    for (const GridCase& c : {GridCase{"2", "7", 2, "radius=7"}, GridCase{"3.5 m", "", 3.5, "radius=8.75"}}) {
        const std::string asked = dir.file("asked.tif");
        r = run({"--add", shp, "--activate", "1", "--method", "IDW2", "--cell-size", c.cell, "--radius",
                 c.radius, "--contour", "V", "--activate", "2", "--save-layer", asked});
        ASSERT_EQ(r.status, 0) << r.err;
        GDALDatasetH ds = GDALOpen(asked.c_str(), GA_ReadOnly);
        ASSERT_TRUE(ds);
        double gt[6];
        GDALGetGeoTransform(ds, gt);
        // In a GDAL geotransform, element 1 is the cell width and element 5 the cell height,
        // negative because rows run from north to south. Both sizes, 2 and 3.5, are exact in
        // binary, so they can be compared for equality.
        EXPECT_EQ(gt[1], c.cellSize);
        EXPECT_EQ(gt[5], -c.cellSize);
        const char* algorithm = GDALGetMetadataItem(ds, "GDAL_GRID_ALGORITHM", nullptr);
        EXPECT_NE(std::string(algorithm ? algorithm : "").find(c.algorithm), std::string::npos) << algorithm;
        // The metadata string belongs to the dataset, so it must not be used after this call.
        // Closing also releases the file before the next case saves to the same path.
        GDALClose(ds);
    }
    // A negative size passes the command line and is refused only when the contouring needs it,
    // hence 1 and a message where a malformed option would give 2.
    r = run({"--add", shp, "--activate", "1", "--cell-size", "-2", "--contour", "V", "--state", "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The cell size -2 is not a positive number."), std::string::npos) << r.err;

    // A grid that cannot be opened, and a layer of too few points, exit 1 with their message.
    std::ofstream(dir.file("bad.tif")) << "text";
    r = run({"--add-grid", dir.file("bad.tif")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot open gridfile ("), std::string::npos) << r.err;
    // Two points are too few for a surface, so the run must end with just the layer it started
    // from, without a half-made grid or contour layer.
    r = run({"--add", other, "--activate", "1", "--contour", "V", "--state", "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.state()["layers"].toArray().size(), 1);
    // A column that is not there fails the run and makes nothing.
    r = run({"--add", shp, "--activate", "1", "--contour", "NOPE", "--state", "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--contour NOPE"), std::string::npos);
    EXPECT_EQ(r.state()["layers"].toArray().size(), 1);
}

// Layers a damaged or odd file gives: each contour map ends with its status,
// a surface or a message, never a crash or an endless loop.
TEST_F(TarvelMap, ContoursOfExtremeLayersEndWithAStatus) {
    struct Case {
        std::string what;
        std::string (*x)(int), (*y)(int);
        double value;  // V of every point; NaN: the point's number
        std::string interval;
        int status;
    };
    auto spreadX = [](int i) { return std::to_string(i % 7) + "e300"; };
    auto spreadY = [](int i) { return "-" + std::to_string(i % 5) + "e300"; };
    auto topX = [](int i) { return "1." + std::to_string(i % 7) + "e308"; };
    auto topY = [](int i) { return "1." + std::to_string(i % 5) + "e308"; };
    auto fieldX = [](int i) { return std::to_string(500000 + 5 * (i % 8)); };
    auto fieldY = [](int i) { return std::to_string(5000000 + 5 * (i / 8)); };
    const Case cases[] = {
        {"points spread over 1e300", spreadX, spreadY, std::nan(""), "10", 0},
        {"points near the largest doubles", topX, topY, std::nan(""), "10", 0},
        // Flat: no contour line to draw, which is said.
        {"a flat column, levels 1e-14 apart", fieldX, fieldY, 1000, "1e-14", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<test::Row> rows;
        for (int i = 0; i < 48; ++i)
            rows.push_back({"POINT (" + c.x(i) + " " + c.y(i) + ")",
                            {std::to_string(std::isnan(c.value) ? i : c.value)}});
        const std::string shp =
            test::writeShapefile(dir.file("extreme.shp"), wkbPoint, {{"V", OFTReal, 12, 2}}, rows);
        map::detail::cacheClear();
        const MapRun r = run(
            {"--add", shp, "--activate", "1", "--interval", c.interval, "--contour", "V", "--state", "-"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.state()["layers"].toArray().size(), c.status == 0 ? 3 : 1) << r.err;
    }
}

// Damaged and extreme inputs, each as a script gives it: a pipe as a grid,
// a field without its table, a field given twice to kriging, an empty
// layer's extent, the wheel far in, a save into a folder no one may write.
TEST_F(TarvelMap, DamagedAndExtremeInputsEndWithAResultOrTheReason) {
    const std::string pipe = dir.file("grid.tif");
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here,
    // so a program that simply opened the path would hang instead of failing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const test::FifoWatchdog watchdog({pipe});
    const std::string noTable = test::writeShapefile(dir.file("bare.shp"), wkbPoint, {{"V", OFTReal, 10, 2}},
                                                     test::pointRows({{"1"}, {"2"}}));
    // The table is written with the layer and then taken away, so the .shp itself is intact and
    // only its attributes are missing.
    std::filesystem::remove(dir.file("bare.dbf"));
    const std::string empty =
        test::writeShapefile(dir.file("empty.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, {});
    // A field of 12 x 12 points 5 m apart, every point twice.
    std::vector<test::Row> rows;
    // Two points at one place give kriging two identical equations, and so a matrix that cannot be
    // solved as it stands. V = i * j runs from 0 to 121, which the checks of the surface's range
    // rely on.
    for (int copy = 0; copy < 2; ++copy)
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i)
                rows.push_back(
                    {"POINT (" + std::to_string(500000 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                     {std::to_string(i * j)}});
    const std::string twice =
        test::writeShapefile(dir.file("twice.shp"), wkbPoint, {{"V", OFTReal, 10, 2}}, rows);
    // Width of the visible map in map units. It shows whether the empty layer spoiled the full
    // extent: had a box at the origin been joined in, the view would be over 500000 wide instead
    // of staying below 200.
    auto width = [](const QJsonObject& st) {
        const QJsonObject e = st["extents"].toObject();
        return e["xMax"].toDouble() - e["xMin"].toDouble();
    };
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;  // a part of the one message; "" for none
        // Receives the state after the run. It may be left empty, as in the last case, so it is
        // tested before it is called.
        std::function<void(const QJsonObject&)> check;
    } cases[] = {
        {"a named pipe as a grid",
         {"--add-grid", pipe},
         1,
         "The path is a named pipe, not a file.",
         [](const QJsonObject& st) { EXPECT_TRUE(st["layers"].toArray().isEmpty()); }},
        {"no .dbf",
         {"--add", noTable},
         1,
         "is added, but its attribute table \"bare.dbf\" is missing.",
         [](const QJsonObject& st) { EXPECT_EQ(st["layers"].toArray().size(), 1); }},
        {"kriging of a field given twice",
         {"--add", twice, "--activate", "1", "--method", "kriging", "--interval", "20", "--contour", "V"},
         0,
         "",
         [](const QJsonObject& st) {
             const QJsonObject grid = st["layers"].toArray()[1].toObject()["grid"].toObject();
             // The bounds are loose on purpose of the method: the surface need not reach 0 and 121
             // exactly, but one that collapsed to a constant or to a mean could not meet both.
             EXPECT_LT(grid["minimum"].toDouble(), 10);
             EXPECT_GT(grid["maximum"].toDouble(), 100);
         }},
        {"an empty layer and Zoom to Full Extent",
         {"--add", twice, "--add", empty, "--zoom", "full"},
         0,
         "",
         [&](const QJsonObject& st) { EXPECT_LT(width(st), 200); }},  // the field, 55 m across
        {"the wheel far in, then Zoom Out",
         {"--add", field, "--wheel", "100", "100", "1000", "--zoom", "out"},
         0,
         "",
         [&](const QJsonObject& st) { EXPECT_GT(width(st), 0); }},
        {"Save Layer into /sys",
         {"--add", field, "--activate", "1", "--save-layer", "/sys/field.shp"},
         1,
         "its folder \"/sys\" cannot be written to: Permission denied.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--state", "-"});
        const MapRun r = run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const QJsonObject st = r.state();
        const QJsonArray messages = st["messages"].toArray();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.isEmpty()) << r.err;
        } else {
            // Exactly one message is wanted, so a failure that is reported twice, or that sets off
            // a second one, also fails the test.
            ASSERT_EQ(messages.size(), 1) << r.err;
            EXPECT_NE(messages[0].toString().toStdString().find(c.message), std::string::npos) << r.err;
        }
        if (c.check) c.check(st);
    }
    // Asked once after all cases, so it covers every run made while the pipe existed.
    EXPECT_FALSE(watchdog.fired());
}

}  // namespace
}  // namespace tarvel::app

namespace tarvel::app {
namespace {

// --compare on two and three layers of one field: the state's "comparison"
// and "stability", the new layers, and the failures' messages.
TEST_F(TarvelMap, CompareLayersWritesItsSummaryIntoTheState) {
    // Whole numbers only: std::to_string of a double follows the locale.
    auto fieldOf = [&](const std::string& name, int add, int x0) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 15; ++j)
            for (int i = 0; i < 15; ++i)
                rows.push_back(
                    {"POINT (" + std::to_string(x0 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                     {std::to_string(50 + add + i)}});
        return test::writeShapefile(dir.file(name), wkbPoint, {{"YLD", OFTReal, 10, 2}}, rows);
    };
    const std::string a = fieldOf("a.shp", 0, 500000), b = fieldOf("b.shp", 5, 500000),
                      c = fieldOf("c.shp", 10, 500000);
    MapRun r = run({"--add", a, "--add", b, "--method", "IDW2", "--compare-columns", "yld", "--compare", "2",
                    "1", "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonObject st = r.state();
    const QJsonObject cmp = st["comparison"].toObject();
    EXPECT_NEAR(cmp["mean"].toDouble(), 5, 1e-9);
    EXPECT_NEAR(cmp["sd"].toDouble(), 0, 1e-9);
    EXPECT_EQ(cmp["share_b_higher"].toDouble(), 1);
    EXPECT_TRUE(cmp["share_sig_higher"].isNull());
    EXPECT_TRUE(cmp["share_sig_lower"].isNull());
    EXPECT_TRUE(cmp["share_expected_by_chance"].isNull());
    EXPECT_GT(cmp["cells"].toInt(), 20);
    EXPECT_FALSE(st.contains("stability"));
    EXPECT_EQ(st["legend"].toArray()[0].toObject()["text"].toString().toStdString(), "b / a − 1");
    EXPECT_EQ(st["legend"].toArray()[1].toObject()["text"].toString().toStdString(), "b − a (YLD)");
    EXPECT_EQ(st["status"].toString().toStdString().rfind("b − a (YLD): mean 5, SD 0", 0), 0u);
    // The contour frame's grid acts on the comparison: 5 m cells over the
    // 70 m x 70 m field are 14 x 14.
    r = run({"--add", a, "--add", b, "--cell-size", "5", "--compare-columns", "YLD", "--compare", "2", "1",
             "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.state()["comparison"].toObject()["cells"].toInt(), 14 * 14);

    r = run({"--add", a, "--add", b, "--add", c, "--method", "CFWAI", "--compare-columns", "YLD",
             "--cv-threshold", "25", "--compare", "3", "2", "1", "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    st = r.state();
    const QJsonObject stab = st["stability"].toObject();
    EXPECT_EQ(stab["layers"].toInt(), 3);
    EXPECT_EQ(stab["cv_threshold"].toDouble(), 25);
    EXPECT_NEAR(stab["share_high_stable"].toDouble() + stab["share_low_stable"].toDouble() +
                    stab["share_unstable"].toDouble(),
                1, 1e-12);
    EXPECT_EQ(st["legend"].toArray()[0].toObject()["text"].toString().toStdString(), "stability (YLD)");
    // The class layer's own legend: its three classes and their colours.
    const QJsonArray layersNow = st["layers"].toArray();
    const QJsonArray classes =
        layersNow[layersNow.size() - 1].toObject()["grid"].toObject()["legend"].toArray();
    ASSERT_EQ(classes.size(), 4);
    EXPECT_EQ(classes[0].toObject()["text"].toString().toStdString(), "high, stable");
    // The cells without a value: not drawn, no colour.
    EXPECT_EQ(classes[3].toObject()["text"].toString().toStdString(), "no value");
    EXPECT_TRUE(classes[3].toObject()["transparent"].toBool());
    EXPECT_FALSE(classes[3].toObject().contains("color"));
    EXPECT_EQ(classes[2].toObject()["text"].toString().toStdString(), "unstable");
    EXPECT_NE(classes[0].toObject()["color"].toInt(), classes[1].toObject()["color"].toInt());

    // Apart, they do not overlap: the message, exit 1, no new layer.
    const std::string far = fieldOf("far.shp", 0, 600000);
    r = run({"--add", a, "--add", far, "--compare-columns", "YLD", "--compare", "1", "2", "--state", "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The layers do not overlap."), std::string::npos) << r.err;
    EXPECT_EQ(r.state()["layers"].toArray().size(), 2);
    EXPECT_FALSE(r.state().contains("comparison"));
    // An entry that is not there and a column that is not there are noted.
    r = run({"--add", a, "--add", b, "--compare-columns", "NOPE", "--compare", "1", "7"});
    EXPECT_NE(r.err.find("--compare 7: the legend has no entry 7"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--compare 1: the layer has no column \"NOPE\""), std::string::npos) << r.err;
    // Too few entries is a bad command line.
    EXPECT_EQ(run({"--compare", "1"}).status, 2);
    EXPECT_EQ(run({"--compare", "1", "x"}).status, 2);
}

// A kriged comparison: blocks of --block-size (of the cell without it) in
// the saved grid's metadata, the standard error as its second band, and the
// share expected by chance in the state.
TEST_F(TarvelMap, KrigedComparisonsTakeTheBlockSizeAndSaveTheirErrors) {
    // Whole numbers only: std::to_string of a double follows the locale.
    auto fieldOf = [&](const std::string& name, int add) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i)
                rows.push_back(
                    {"POINT (" + std::to_string(500000 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                     {std::to_string(100 + add + 2 * i + j + (i * 7 + j * 13 + add) % 9)}});
        return test::writeShapefile(dir.file(name), wkbPoint, {{"YLD", OFTReal, 10, 2}}, rows);
    };
    const std::string a = fieldOf("a.shp", 0), b = fieldOf("b.shp", 4);
    struct Case {
        std::vector<std::string> block;
        const char* metadata;
    };
    const Case cases[] = {{{}, "10"}, {{"--block-size", "0"}, "0"}, {{"--block-size", "25"}, "25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metadata);
        const std::string tif = dir.file(std::string("sig") + c.metadata + ".tif");
        std::vector<std::string> args = {"--add", a, "--add", b, "--method", "KRIGING", "--cell-size", "10"};
        args.insert(args.end(), c.block.begin(), c.block.end());
        args.insert(args.end(), {"--compare-columns", "YLD", "--compare", "2", "1", "--activate", "1",
                                 "--save-layer", tif, "--state", "-"});
        const MapRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject cmp = r.state()["comparison"].toObject();
        EXPECT_EQ(cmp["share_expected_by_chance"].toDouble(), 0.05);
        EXPECT_GE(cmp["share_sig_higher"].toDouble(), 0);
        GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        EXPECT_STREQ(GDALGetMetadataItem(ds, "TARVEL_BLOCK_SIZE", nullptr), c.metadata);
        EXPECT_STREQ(GDALGetMetadataItem(ds, "TARVEL_SHARE_EXPECTED_BY_CHANCE", nullptr), "0.05");
        ASSERT_EQ(GDALGetRasterCount(ds), 2);
        GDALRasterBandH se = GDALGetRasterBand(ds, 2);
        EXPECT_STREQ(GDALGetDescription(se), "standard error");
        double range[2] = {0, 0};
        ASSERT_EQ(GDALComputeRasterMinMax(se, FALSE, range), CE_None);
        EXPECT_GT(range[0], 0);
        GDALClose(ds);
    }
    // A block size that is not a size is a bad command line.
    EXPECT_EQ(run({"--block-size", "-1"}).status, 2);
    EXPECT_EQ(run({"--block-size", "wide"}).status, 2);
}

// --compare without --compare-columns: each layer's yield column, as the
// viewer chooses it; --compare-range sets the ramp's reach; grids that show
// nothing end with their message and exit 1.
TEST_F(TarvelMap, CompareWithoutColumnsTakesTheYieldAndUselessGridsSaySo) {
    auto yearOf = [&](const std::string& name, int add) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 15; ++j)
            for (int i = 0; i < 15; ++i)
                rows.push_back(
                    {"POINT (" + std::to_string(500000 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                     {std::to_string(j * 15 + i), "12:00", std::to_string(50 + add + i)}});
        return test::writeShapefile(
            dir.file(name), wkbPoint,
            {{"OBJ_ID", OFTInteger, 8, 0}, {"TIME", OFTString, 8, 0}, {"YLD_VOL_DR", OFTReal, 10, 2}}, rows);
    };
    const std::string y2022 = yearOf("2022.shp", 0), y2023 = yearOf("2023.shp", 4);
    // 2022 added first is entry 2, 2023 entry 1: A 2022, B 2023.
    MapRun r = run({"--add", y2022, "--add", y2023, "--method", "IDW2", "--compare-range", "3", "--compare",
                    "2", "1", "--state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonObject st = r.state();
    EXPECT_NEAR(st["comparison"].toObject()["mean"].toDouble(), 4, 1e-9);
    EXPECT_EQ(st["legend"].toArray()[1].toObject()["text"].toString().toStdString(),
              "2023 − 2022 (YLD_VOL_DR)");
    EXPECT_EQ(st["legend"].toArray()[0].toObject()["text"].toString().toStdString(), "2023 / 2022 − 1");
    const QJsonArray layers = st["layers"].toArray();
    const QJsonArray rows = layers[2].toObject()["grid"].toObject()["legend"].toArray();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].toObject()["text"].toString().toStdString(), "≤ -3 bu/ac");
    EXPECT_EQ(rows[4].toObject()["text"].toString().toStdString(), "≥ 3 bu/ac");
    EXPECT_EQ(rows[5].toObject()["text"].toString().toStdString(), "no value");
    // A unit given takes precedence over the one the column's name carries.
    MapRun given = run({"--add", y2022, "--add", y2023, "--method", "IDW2", "--compare-range", "3",
                        "--yield-unit", "t/ha", "--compare", "2", "1", "--state", "-"});
    ASSERT_EQ(given.status, 0) << given.err;
    const QJsonArray givenRows =
        given.state()["layers"].toArray()[2].toObject()["grid"].toObject()["legend"].toArray();
    ASSERT_EQ(givenRows.size(), 6);
    EXPECT_EQ(givenRows[0].toObject()["text"].toString().toStdString(), "≤ -3 t/ha");
    EXPECT_EQ(givenRows[4].toObject()["text"].toString().toStdString(), "≥ 3 t/ha");
    // Converted from the unit the name carries (bu/ac of wheat, 27.2155 kg):
    // B - A's mean of 4 bu/ac is 4 × 67.251 kg/ha; the range is in kg/ha.
    MapRun converted =
        run({"--add", y2022, "--add", y2023, "--method", "IDW2", "--compare-range", "300", "--convert-yield",
             "kg/ha", "--test-weight", "27.2155", "--compare", "2", "1", "--state", "-"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_NEAR(converted.state()["comparison"].toObject()["mean"].toDouble(),
                4 * 27.2155 * 2.4710538146716536, 1e-6);
    EXPECT_EQ(converted.state()["layers"]
                  .toArray()[2]
                  .toObject()["grid"]
                  .toObject()["legend"]
                  .toArray()[0]
                  .toObject()["text"]
                  .toString()
                  .toStdString(),
              "≤ -300 kg/ha");
    // A second --compare (the first added two entries above the layers)
    // converts the layers' own values again, not those the first converted.
    MapRun twice =
        run({"--add", y2022, "--add", y2023, "--method", "IDW2", "--convert-yield", "kg/ha", "--test-weight",
             "27.2155", "--compare", "2", "1", "--compare", "4", "3", "--state", "-"});
    ASSERT_EQ(twice.status, 0) << twice.err;
    EXPECT_NEAR(twice.state()["comparison"].toObject()["mean"].toDouble(), 4 * 27.2155 * 2.4710538146716536,
                1e-6);

    struct Case {
        std::vector<std::string> args;
        std::string message;  // the start of the message on standard error
    };
    const Case cases[] = {
        {{"--add", y2022, "--add", y2023, "--cell-size", "100000", "--compare", "2", "1"},
         "A cell size of 100000 m gives a 1 × 1 grid over 70 × 70 m; try 23 m or less."},
        {{"--add", y2022, "--activate", "1", "--cell-size", "5000", "--contour", "YLD_VOL_DR"},
         "A cell size of 5000 m gives a 1 × 1 grid over 70 × 70 m; try 23 m or less."},
        {{"--add", y2022, "--activate", "1", "--interval", "500", "--contour", "YLD_VOL_DR"},
         "A contour interval of 500 gives no contour line over the surface's range "},
    };
    for (const Case& k : cases) {
        std::vector<std::string> args = k.args;
        args.insert(args.end(), {"--state", "-"});
        r = run(args);
        EXPECT_EQ(r.status, 1) << k.message;
        EXPECT_NE(r.err.find("tarvel-map: message: " + k.message), std::string::npos) << r.err;
        EXPECT_EQ(r.state()["layers"].toArray().size(), k.args[2] == "--add" ? 2 : 1) << k.message;
    }
    // Not a positive number: a bad command line.
    EXPECT_EQ(run({"--compare-range", "0"}).status, 2);
    EXPECT_EQ(run({"--compare-range", "x"}).status, 2);
}

// The cells of a comparison without a value are not drawn, in the map's
// picture and in an export: the earlier year's points, blue, show through
// in the middle of the field, where the later year has no records and the
// comparison has no value; elsewhere it covers them.
TEST_F(TarvelMap, CellsWithoutAValueShowTheLayersBeneath) {
    auto yearOf = [&](const std::string& name, bool hole) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) {
                if (hole && i >= 6 && i < 14 && j >= 6 && j < 14) continue;
                rows.push_back(
                    {"POINT (" + std::to_string(500000 + 5 * i) + " " + std::to_string(5000000 + 5 * j) + ")",
                     {std::to_string(50 + i)}});
            }
        return test::writeShapefile(dir.file(name), wkbPoint, {{"YIELD", OFTReal, 10, 2}}, rows);
    };
    const std::string y2022 = yearOf("2022.shp", false), y2023 = yearOf("2023.shp", true);
    const std::string png = dir.file("holes.png"), exported = dir.file("holes_export.png");
    // 2022's points blue, 2023's hidden; a radius that reaches no cell in
    // the middle of the hole.
    const MapRun r =
        run({"--add",  y2022,  "--activate",  "1", "--point-color", "0,0,255", "--add",     y2023, "--check",
             "1",      "off",  "--cell-size", "5", "--radius",      "6",       "--compare", "2",   "1",
             "--zoom", "full", "--image",     png, "--export",      exported});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& file : {png, exported}) {
        const QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull()) << file;
        // The field: the box of the blue points (their symbols reach past
        // the grid's edge), left of the export's legend with its blue swatch.
        const int width = image.width() * 7 / 10;
        int x0 = width, x1 = -1, y0 = image.height(), y1 = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < width; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 255)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        ASSERT_LT(x0, x1) << file;
        // Its middle fifth lies in the hole: blue there only through it.
        int blue = 0;
        for (int y = y0 + (y1 - y0) * 2 / 5; y <= y0 + (y1 - y0) * 3 / 5; ++y)
            for (int x = x0 + (x1 - x0) * 2 / 5; x <= x0 + (x1 - x0) * 3 / 5; ++x)
                blue += image.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_GT(blue, 4) << file;
    }
}

}  // namespace
}  // namespace tarvel::app
