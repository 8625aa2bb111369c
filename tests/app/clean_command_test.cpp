// tarvel-clean as a script uses it: exit codes and messages, the output's
// records and columns, the report, inputs never written over, unusual
// column names given on the command line, the output shown by the map viewer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/map_command.h"
#include "engine/cleaning/clean.h"
#include "fieldgen/log_writer.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

namespace fs = std::filesystem;

// Stderr is merged into stdout, so callers can look for a message without caring which stream it
// went to. The arguments pass through a shell, which is why values such as '(none)' are quoted in
// the tests.
std::pair<int, std::string> runClean(const std::string& args) {
    const std::string cmd = std::string(TARVEL_CLEAN_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    return {WEXITSTATUS(pclose(pipe)), out};
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two simulated logs in a folder of their own (the same log, standard and
// unusual column names), and an empty folder for the outputs.
class CleanCommand : public ::testing::Test {
protected:
    // The folders and logs are made once and shared by the tests of the suite, which therefore
    // write under output names of their own. The truth tables go to the outputs folder, so that
    // the inputs folder holds just the two logs and their companion files.
    static void SetUpTestSuite() {
        GDALAllRegister();
        inputs = new test::TempDir;
        outputs = new test::TempDir;
        fieldgen::LogOptions options;
        options.records = 2500;
        options.seed = 4;
        // Both files are written from the same records, so a difference between their cleaned
        // outputs can only come from the column names and how they were given.
        const auto records = fieldgen::simulateLog(options);
        ASSERT_EQ(fieldgen::writeLog(records, {}, inputs->file("log.shp"), outputs->file("log_truth.csv")),
                  "");
        ASSERT_EQ(fieldgen::writeLog(records, {false, true, true}, inputs->file("odd.shp"),
                                     outputs->file("odd_truth.csv")),
                  "");
    }
    static void TearDownTestSuite() {
        delete inputs;
        delete outputs;
    }
    static std::string in(const char* name = "log.shp") { return inputs->file(name); }
    static std::string out(const char* name) { return outputs->file(name); }
    // Maps each file name in the inputs folder to its content. Comparing two such maps finds a
    // changed file as well as one that was added or removed.
    static std::map<std::string, std::string> inputBytes() {
        std::map<std::string, std::string> b;
        for (const auto& e : fs::directory_iterator(inputs->path()))
            b[e.path().filename().string()] = bytesOf(e.path());
        return b;
    }
    static test::TempDir* inputs;
    static test::TempDir* outputs;
};
test::TempDir* CleanCommand::inputs = nullptr;
test::TempDir* CleanCommand::outputs = nullptr;

TEST_F(CleanCommand, ExitCodesAndMessagesNameWhatIsWrong) {
    const auto before = inputBytes();
    // The link lies in the outputs folder but leads to the input, so comparing the path text alone
    // would not notice that writing to it overwrites the log.
    fs::create_symlink(in(), out("link.shp"));
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const std::string io = in() + " " + out("c.shp");
    // Files with nothing to clean: no records, no number in the yield column.
    const std::string empty = test::writeShapefile(out("empty.shp"), wkbPoint, {{"YIELD"}}, {});
    const std::string noNumber = test::writeShapefile(out("nan.shp"), wkbPoint, {{"YIELD"}},
                                                      test::pointRows({{"nan"}, {std::nullopt}}));
    // Code 1 stands for trouble with the files or their data, such as a missing column or an
    // output that names the input, and code 2 for a command line that is wrong in itself. The
    // LOG.SHP and LOG.DBF cases require names that differ only in case to be refused too, even
    // where the file system would treat them as separate files.
    const std::vector<Case> cases = {
        {empty + " " + out("e.shp") + " --yield YIELD", 1, empty + " holds no records"},
        {noNumber + " " + out("e.shp") + " --yield YIELD", 1,
         "The yield column \"YIELD\" of " + noNumber + " holds no number"},
        {io + " --yield YLD_VOL_DR", 0, "read 2500"},
        {io + " --yield yld_vol_dr --time '(none)'", 0, "No time column"},
        {io + " --yield YLD_VOL_DR --time NOPE", 1, "The time column \"NOPE\" is not in"},
        {io + " --yield NOPE", 1, "The yield column \"NOPE\" is not in"},
        {io + " --yield YLD_VOL_DR --speed TIME", 1,
         "The speed column \"TIME\" of " + in() + " is not numeric"},
        {io + " --yield YLD_VOL_DR --set header.min_yield=1e9", 1,
         "Cleaning removed every record of " + in() + "."},
        {in() + " " + in() + " --yield YLD_VOL_DR", 1, "names the input"},
        {in() + " " + inputs->file("LOG.SHP") + " --yield YLD_VOL_DR", 1, "names the input"},
        {in() + " " + inputs->file("log.dbf") + " --yield YLD_VOL_DR", 1, "names the input"},
        {in() + " " + out("link.shp") + " --yield YLD_VOL_DR", 1, "names the input"},
        {io + " --yield YLD_VOL_DR --report " + inputs->file("log.prj"), 1, "names a file of the input"},
        {io + " --yield YLD_VOL_DR --report " + inputs->file("LOG.DBF"), 1, "names a file of the input"},
        {io + " --yield YLD_VOL_DR --report " + out("c.dbf"), 1, "names a file of the output"},
        {io, 2, "--yield COL is required"},
        {in() + " --yield YLD_VOL_DR", 2, "Give the input and the output"},
        {io + " --yield YLD_VOL_DR --off speed,nosuch", 2, "no filter \"nosuch\""},
        {io + " --yield YLD_VOL_DR --set speed.widen=wide", 2, "\"wide\" is not a number"},
        {io + " --yield YLD_VOL_DR --frobnicate", 2, "Unknown option --frobnicate"},
        {io + " --yield YLD_VOL_DR --yield SPEED", 2, "--yield is given twice"},
        {"--help", 0, "TV_REASON"},
    };
    // The cases run in order and many share c.shp as output, so later runs meet the file an
    // earlier successful one left behind.
    for (const Case& c : cases) {
        const auto [code, text] = runClean(c.args);
        EXPECT_EQ(code, c.code) << c.args << "\n" << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.args << "\n" << text;
    }
    EXPECT_EQ(inputBytes(), before);  // nothing written over, nothing beside the input
}

TEST_F(CleanCommand, TheOutputHoldsEveryRecordAndColumnUnchangedPlusTheThreeNew) {
    ASSERT_EQ(runClean(in() + " " + out("kept.shp") + " --yield YLD_VOL_DR").first, 0);
    for (const char* ext : {".shx", ".dbf", ".prj", ".cpg"})
        EXPECT_TRUE(fs::exists(fs::path(out("kept.shp")).replace_extension(ext))) << ext;
    map::Shapefile a, b;
    ASSERT_TRUE(a.Open(in()));
    ASSERT_TRUE(b.Open(out("kept.shp")));
    // Removed records are marked, not dropped, so the record count must equal the input's.
    ASSERT_EQ(b.NumShapes(), a.NumShapes());
    ASSERT_EQ(b.NumFields(), a.NumFields() + 3);
    EXPECT_EQ(b.ShapePoints(), a.ShapePoints());
    for (int c = 0; c < a.NumFields(); ++c) {
        EXPECT_EQ(b.FieldByIndex(c)->name, a.FieldByIndex(c)->name);
        // Every seventh record is compared, which keeps the run short; the points above are
        // compared in full.
        for (long i = 0; i < a.NumShapes(); i += 7)
            ASSERT_EQ(b.CellText(c, i), a.CellText(c, i)) << c << " " << i;
    }
    // The new columns follow the input's own, so their indices start at the input's field count.
    const int keep = a.NumFields(), reason = keep + 1, yield = keep + 2;
    EXPECT_EQ(b.FieldByIndex(keep)->name, "TV_KEEP");
    EXPECT_EQ(b.FieldByIndex(reason)->name, "TV_REASON");
    EXPECT_EQ(b.FieldByIndex(yield)->name, "TV_YIELD");

    // The same records as the engine keeps for the same columns.
    std::vector<std::string> names;
    // Only the yield column was named on the command line. Proposing columns from the same names
    // here should give the engine the same choice, so any difference below lies in the command and
    // not in the input.
    for (int c = 0; c < a.NumFields(); ++c) names.push_back(a.FieldByIndex(c)->name);
    const auto input = cleaning::inputFromShapefile(a, cleaning::proposeColumns(names));
    ASSERT_TRUE(input.ok());
    const cleaning::CleanResult r = cleaning::clean(*input, cleaning::CleaningSettings::defaults());
    const auto& keptCells = b.NumericCells(keep);
    const auto& yieldCells = b.NumericCells(yield);
    long removed = 0;
    for (long i = 0; i < a.NumShapes(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_EQ(keptCells.values[k], r.keep[k]) << i;
        // Text cells can come back padded with blanks to the column's width, so these are stripped
        // before the comparison with the reason's name.
        std::string why = b.CellText(reason, i);
        while (!why.empty() && why.back() == ' ') why.pop_back();
        ASSERT_EQ(why, r.reasonName(k)) << i;
        // A yield the engine leaves as NaN must be an empty cell in the file, not a number such as
        // 0 that later sums would take in.
        if (std::isnan(r.correctedYield[k])) ASSERT_FALSE(yieldCells.isNumber(i)) << i;
        else ASSERT_NEAR(yieldCells.values[k], r.correctedYield[k], 1e-9) << i;
        removed += r.keep[k] == 0;
    }
    // Without a removed record the comparisons of keep and reason above would prove little.
    EXPECT_GT(removed, 0);
    // Writing again replaces the output whole.
    ASSERT_EQ(runClean(in() + " " + out("kept.shp") + " --yield YLD_VOL_DR --off local").first, 0);
    map::Shapefile again;
    ASSERT_TRUE(again.Open(out("kept.shp")));
    EXPECT_EQ(again.NumShapes(), a.NumShapes());
    for (const auto& e : fs::directory_iterator(outputs->path()))
        EXPECT_EQ(e.path().filename().string().find("tarvel-tmp"), std::string::npos) << e.path();
}

TEST_F(CleanCommand, TheReportHoldsCountsDelayFiltersAndFigures) {
    // Switching one filter off and changing one parameter lets the checks below tell values taken
    // from the command line from defaults.
    ASSERT_EQ(runClean(in() + " " + out("r.shp") +
                       " --yield YLD_VOL_DR --off overlap --set speed.widen=0.4 --report " + out("r.json"))
                  .first,
              0);
    const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(bytesOf(out("r.json")))).object();
    EXPECT_EQ(j["read"].toInt(), 2500);
    EXPECT_EQ(j["kept"].toInt() + j["removed"].toInt(), 2500);
    EXPECT_TRUE(j["flow_delay_s"].isDouble());
    EXPECT_FALSE(j.contains("yieldUnit"));  // not given: not known
    const QJsonArray filters = j["filters"].toArray();
    ASSERT_EQ(filters.size(), cleaning::kFilterCount);
    long sum = 0;
    // Filters stand in the report in the order of their ids, which the fixed indices further down
    // rely on.
    for (int k = 0; k < cleaning::kFilterCount; ++k) {
        const QJsonObject f = filters[k].toObject();
        EXPECT_EQ(f["name"].toString().toStdString(),
                  cleaning::filterName(static_cast<cleaning::FilterId>(k)));
        EXPECT_TRUE(f["parameters"].isObject());
        EXPECT_TRUE(f["thresholds"].isObject());
        sum += f["removed"].toInt();
    }
    // The sums agree only if each removed record is counted under a single filter, even if several
    // would have caught it.
    EXPECT_EQ(sum, j["removed"].toInt());
    // Index 7 is the overlap filter switched off above, and index 4 the speed filter whose widen
    // was set.
    EXPECT_FALSE(filters[7].toObject()["on"].toBool());
    EXPECT_EQ(filters[4].toObject()["parameters"].toObject()["widen"].toDouble(), 0.4);
    EXPECT_TRUE(filters[4].toObject()["thresholds"].toObject().contains("low"));
    for (const char* side : {"before", "after"})
        for (const char* key : {"count", "mean", "sd", "cv", "cv_pct", "moran_i"})
            EXPECT_TRUE(j[side].toObject()[key].isDouble()) << side << key;

    // Shares of the records read, to 0.1 %; each filter's too.
    auto tenths = [](double v) { return std::fabs(v * 10 - std::round(v * 10)) < 1e-9; };
    // Rounding to one decimal moves a share by at most 0.05: 137 of 2500 records are 5.48 %,
    // reported as 5.5.
    EXPECT_NEAR(j["removed_pct"].toDouble(), 100.0 * j["removed"].toInt() / 2500, 0.05);
    EXPECT_TRUE(tenths(j["kept_pct"].toDouble()));
    for (const QJsonValue& f : filters) {
        const QJsonObject o = f.toObject();
        EXPECT_NEAR(o["removed_pct"].toDouble(), 100.0 * o["removed"].toInt() / 2500, 0.05)
            << o["name"].toString().toStdString();
        EXPECT_TRUE(tenths(o["removed_pct"].toDouble()));
    }
    // The delay search as pairs of shift and score, the scores as delay_scores has them.
    const QJsonArray scores = j["delay_scores"].toArray(), search = j["delay_search"].toArray();
    // Equal lengths are asserted first because the loop uses one index for both arrays; the size
    // check after it keeps the loop from passing on an empty search.
    ASSERT_EQ(search.size(), scores.size());
    ASSERT_GT(search.size(), 0);
    for (int s = 0; s < search.size(); ++s) {
        // The shift equals the index, so the search starts at 0 s and goes up in steps of one
        // second.
        EXPECT_EQ(search[s].toObject()["shift_s"].toDouble(), s);
        EXPECT_EQ(search[s].toObject()["moran_i"].toDouble(), scores[s].toDouble());
    }
    // Units: the simulated log's speeds are km/h, positions metres to 0.01.
    EXPECT_EQ(j["speed_unit"].toString(), "km/h");
    const QJsonObject speed = filters[4].toObject()["thresholds"].toObject();
    // The log's speeds are already km/h, so the threshold in the file's unit and the one in km/h
    // must be the same number.
    EXPECT_EQ(speed["low_kmh"].toDouble(), speed["low"].toDouble());
    // jump is a fraction and jump_pct the same value in percent, so 0.2 would appear as 20.
    EXPECT_EQ(speed["jump_pct"].toDouble(), 100 * speed["jump"].toDouble());
    const QJsonObject box = filters[0].toObject()["thresholds"].toObject();
    EXPECT_EQ(box["x_min_m"].toDouble(), box["x_min"].toDouble());
    // A coordinate in whole centimetres is an integer once multiplied by 100. The tolerance leaves
    // room for floating-point error, which grows with large coordinates.
    EXPECT_NEAR(box["x_min"].toDouble() * 100, std::round(box["x_min"].toDouble() * 100), 1e-4);
    EXPECT_TRUE(filters[6].toObject()["thresholds"].toObject().contains("low_pct"));

    // Writes over the first run's output and report, so the report has to be read again before
    // checking.
    ASSERT_EQ(runClean(in() + " " + out("r.shp") +
                       " --yield YLD_VOL_DR --time '(none)' --yield-unit bu/ac --report " + out("r.json"))
                  .first,
              0);
    const QJsonObject k = QJsonDocument::fromJson(QByteArray::fromStdString(bytesOf(out("r.json")))).object();
    // Without a time column the records, in log order, give the clock: the
    // delay is searched on their order, and the notes say so.
    EXPECT_TRUE(k["flow_delay_s"].isDouble());
    // The time key stays in the report with a null value instead of being left out, unlike
    // yieldUnit in the first run.
    EXPECT_TRUE(k["columns"].toObject()["time"].isNull());
    EXPECT_EQ(k["yieldUnit"].toString().toStdString(), "bu/ac");
    EXPECT_NE(
        QJsonDocument(k["notes"].toArray()).toJson().indexOf("No time column: the records are in log order"),
        -1);
}

TEST_F(CleanCommand, UnusualColumnNamesGivenOnTheCommandLineCleanAsTheUsualOnes) {
    // The standard log gives the expected result; here the command finds the other columns by
    // their names.
    ASSERT_EQ(runClean(in() + " " + out("usual.shp") + " --yield YLD_VOL_DR").first, 0);
    // Several names are typed in lower case, and the yield column is CROP_MASS in the later run,
    // so lookup must ignore case.
    const auto [code, text] =
        runClean(in("odd.shp") + " " + out("odd.shp") +
                 " --yield crop_mass --time CLK --pass lane --speed GROUND_V --swath CUT_W"
                 " --moisture wet_pct --heading COMPASS");
    ASSERT_EQ(code, 0) << text;
    map::Shapefile usual, odd;
    ASSERT_TRUE(usual.Open(out("usual.shp")));
    ASSERT_TRUE(odd.Open(out("odd.shp")));
    // The third column from the end is TV_KEEP. Equal vectors mean the same verdict for each
    // record, in the same order.
    const auto& a = usual.NumericCells(usual.NumFields() - 3);
    const auto& b = odd.NumericCells(odd.NumFields() - 3);
    EXPECT_EQ(a.values, b.values);
    // Without the names nothing but the yield is recognised: no time and no
    // speed column, so the delay is searched on the record order, one record
    // a second assumed.
    const auto [plainCode, plain] = runClean(in("odd.shp") + " " + out("odd2.shp") + " --yield CROP_MASS");
    EXPECT_EQ(plainCode, 0);
    EXPECT_NE(plain.find("(searched)"), std::string::npos) << plain;
    EXPECT_NE(plain.find("a logging interval of 1 s is assumed"), std::string::npos) << plain;
}

// The map viewer colours a cleaned file like any layer: breaks on TV_KEEP
// put the removed records in the first class and the kept ones in the last;
// breaks on TV_YIELD reach its largest value, its empty cells drawn no matter.
TEST_F(CleanCommand, TheMapViewerColoursTheOutputByKeepAndCorrectedYield) {
    ASSERT_EQ(runClean(in() + " " + out("shown.shp") + " --yield YLD_VOL_DR").first, 0);
    map::Shapefile cleaned;
    ASSERT_TRUE(cleaned.Open(out("shown.shp")));
    const auto& yields = cleaned.NumericCells(cleaned.NumFields() - 1);
    // Starts below any yield the log can hold, so the first numeric cell replaces it.
    double top = -1e300;
    long empty = 0;
    for (long i = 0; i < cleaned.NumShapes(); ++i) {
        if (yields.isNumber(i)) top = std::max(top, yields.values[static_cast<std::size_t>(i)]);
        else ++empty;
    }
    ASSERT_GT(empty, 0);  // the case worth showing: a column with empty cells

    // The second name is in lower case on purpose: the viewer has to find the column whatever the
    // case.
    for (const char* column : {"TV_KEEP", "tv_yield"}) {
        std::ostringstream state, err;
        const std::string image = out("shown.png");
        // Every record, the removed ones too: without --all-records the
        // viewer shows a cleaned log's kept records only.
        const int status = runTarvelMap({"--all-records", "--add", out("shown.shp"), "--activate", "1",
                                         "--breaks", column, "--image", image, "--state", "-"},
                                        state, err);
        // The status is asserted before the state is parsed, as a failed run need not leave valid
        // JSON; the viewer's own message is shown instead.
        ASSERT_EQ(status, 0) << column << "\n" << err.str();
        const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(state.str())).object();
        const QJsonArray classes = j["legend"].toArray()[0].toObject()["classes"].toArray();
        // Exactly seven classes are needed here, since the last one is read at index 6 below.
        ASSERT_EQ(classes.size(), 7) << column;
        const QJsonObject first = classes[0].toObject(), last = classes[6].toObject();
        if (std::string(column) == "TV_KEEP") {
            EXPECT_EQ(first["low"].toDouble(), 0.0);
            EXPECT_EQ(last["high"].toDouble(), 1.0);
            // Both verdicts are on the picture, each in its class's colour.
            const QImage picture(QString::fromStdString(image));
            // A null picture means the file could not be loaded; without this check the pixel
            // search would just report a missing colour.
            ASSERT_FALSE(picture.isNull());
            // TV_KEEP holds only 0 and 1, so the removed records fall in the first class and the
            // kept ones in the last.
            for (const QJsonObject& c : {first, last}) {
                const QJsonArray rgb = c["color"].toArray();
                const QRgb want = qRgb(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
                bool found = false;
                // Stops at the first match. The alpha bits are forced on because qRgb gives an
                // opaque colour, and a picture with another alpha value would otherwise never
                // match.
                for (int y = 0; y < picture.height() && !found; ++y)
                    for (int x = 0; x < picture.width() && !found; ++x)
                        found = (picture.pixel(x, y) | 0xff000000u) == want;
                EXPECT_TRUE(found) << QJsonDocument(c).toJson().toStdString();
            }
        } else {
            // The last break must reach the largest corrected yield found above, or the highest
            // records would fall outside the classes. The tolerance allows for rounding of the
            // break.
            EXPECT_NEAR(last["high"].toDouble(), top, 1e-3);
        }
    }
}

}  // namespace
}  // namespace tarvel::app
