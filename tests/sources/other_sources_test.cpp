// Point data other than shapefiles through the programs: the two samples
// converted by ogr2ogr give the shapefiles' boxes and map state; CSV files
// with and without recognisable coordinates; a file of several layers; the
// hand-made task data set cleaned; cleaned outputs written by their ending
// and read back; outputs that would write over an input refused.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gdal.h>
#include <ogr_api.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "harvest_data_set.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

// Runs the command-line programs as child processes and judges them by exit code, printed text and
// the files they write, which are read back through map::Shapefile, GDAL or Qt's JSON. The suite's
// set-up converts both sample shapefiles once into a temporary folder that the tests share, so a
// test that writes there needs a name of its own and must leave the converted samples as they are.
// Where formats are compared, the result from the shapefile is the reference. Here standard error
// is folded into the text, so that notes and refusals can be searched for; runOut drops it where
// outputs are compared whole.
std::pair<int, std::string> run(const std::string& cmd) {
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    return {WEXITSTATUS(pclose(pipe)), out};
}

// Keeps standard output only: a note about how a file was read would otherwise make the output of
// one format differ from that of another.
std::pair<int, std::string> runOut(const std::string& cmd) {
    FILE* pipe = popen((cmd + " 2>/dev/null").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // The pipe is read to its end before pclose, which waits for the program and returns its wait
    // status; WEXITSTATUS takes the exit code out of that.
    return {WEXITSTATUS(pclose(pipe)), out};
}

// The samples lie outside the temporary folder and serve as inputs; the one test that names an
// output there expects it to be refused.
std::string samples(const std::string& name) { return std::string(TARVEL_SAMPLES_DIR) + "/" + name; }

// The report's lines without those naming the files.
std::string withoutFileLines(const std::string& text) {
    // getline drops the line ends and each kept line gets one back, so a last line without an end
    // gains one; both sides of a comparison pass through here and are changed alike.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("Field 1:") == std::string::npos && line.find("Field 2:") == std::string::npos)
            out += line + "\n";
    return out;
}

// The temporary stream closes at the end of the statement, so the file is complete before a
// program is started on it. Binary mode keeps the line ends as given.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The samples as GeoPackage, GeoJSON and CSV files, written by ogr2ogr.
class OtherSources : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A conversion that fails ends the set-up at
    // once, with ogr2ogr's own message as the explanation.
    static void SetUpTestSuite() {
        GDALAllRegister();
        dir = new test::TempDir;
        for (const char* field : {"field_a", "field_b"}) {
            const std::string shp = samples(std::string(field) + ".shp");
            const std::string base = dir->file(field);
            // GEOMETRY=AS_XY puts the coordinates into columns X and Y; by default ogr2ogr leaves
            // the geometry out of a CSV file.
            for (const std::string& args :
                 {"-f GPKG " + base + ".gpkg " + shp, "-f GeoJSON " + base + ".geojson " + shp,
                  "-f CSV -lco GEOMETRY=AS_XY " + base + ".csv " + shp}) {
                const auto [code, out] = run("ogr2ogr " + args);
                ASSERT_EQ(code, 0) << out;
            }
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Static because googletest makes a new fixture object for each test while the converted files
    // are to be made once; valid from the suite's set-up to its tear-down.
    static test::TempDir* dir;
};
test::TempDir* OtherSources::dir = nullptr;

TEST_F(OtherSources, SamplesGiveTheShapefilesBoxes) {
    struct Case {
        const char* args;
        std::vector<const char*> formats;
    };
    // A CSV file holds the coordinates to 15 significant digits, so the
    // spatial boxes (distances between points) are compared for the binary
    // formats only.
    const Case cases[] = {
        {"--yield YLD_VOL_DR", {"gpkg", "geojson", "csv"}},
        {"--yield YLD_VOL_DR --regressor ELEVATION --robust", {"gpkg", "geojson", "csv"}},
        {"--yield YLD_VOL_DR --regressor ELEVATION --spatial", {"gpkg", "geojson"}},
    };
    // The shapefiles are compared once for each set of options, and that report is what the report
    // of each listed format must equal, apart from the lines naming the files.
    for (const Case& c : cases) {
        const auto [shpCode, shp] = runOut(std::string(TARVEL_COMPARE_PATH) + " " + samples("field_a.shp") +
                                           " " + samples("field_b.shp") + " " + c.args);
        ASSERT_EQ(shpCode, 0) << shp;
        for (const char* ext : c.formats) {
            const std::string a = dir->file(std::string("field_a.") + ext),
                              b = dir->file(std::string("field_b.") + ext);
            const auto [code, out] =
                runOut(std::string(TARVEL_COMPARE_PATH) + " " + a + " " + b + " " + c.args);
            EXPECT_EQ(code, 0) << ext << ": " << out;
            EXPECT_EQ(withoutFileLines(out), withoutFileLines(shp)) << ext << " " << c.args;
        }
    }
}

TEST_F(OtherSources, SamplesGiveTheShapefilesMapState) {
    const std::string steps = " --activate 1 --classes quantile --state -";
    const auto [shpCode, shp] =
        runOut(std::string(TARVEL_MAP_PATH) + " --add " + samples("field_a.shp") + steps);
    ASSERT_EQ(shpCode, 0) << shp;
    // A CSV file's coordinates hold 15 significant digits: its map differs in the last digits.
    for (const char* ext : {"gpkg", "geojson"}) {
        const auto [code, out] = runOut(std::string(TARVEL_MAP_PATH) + " --add " +
                                        dir->file(std::string("field_a.") + ext) + steps);
        EXPECT_EQ(code, 0) << ext << ": " << out.substr(out.find("\"messages\""));
        // The states are long: only whether they are the same is shown.
        std::string named = out;
        const std::string file = std::string("field_a.") + ext;
        // Puts the shapefile's name in place of this format's, one occurrence a pass. The loop
        // ends because "field_a.shp" does not contain the name searched for. What still differs
        // after this comes from the data and not from the name.
        for (std::size_t at; (at = named.find(file)) != std::string::npos;)
            named.replace(at, file.size(), "field_a.shp");
        EXPECT_TRUE(named == shp) << ext;
    }
}

TEST_F(OtherSources, CsvCoordinatesRecognisedGivenOrAskedFor) {
    const fs::path d = dir->path() / "csv";
    fs::create_directories(d);
    writeText(d / "named.csv", "Longitude,LAT,yield\n-94.1,42.2,10\n-94.2,42.3,12\n");
    writeText(d / "plain.csv", "a,b,yield\n-94.1,42.2,10\n-94.2,42.3,12\n");
    writeText(d / "utm.csv", "E,N,yield\n405600,4674600,10\n405700,4674700,12\n");
    struct Case {
        const char* file;
        const char* options;
        bool opens;
        const char* said;  // in the message or a note
    };
    // Covers columns recognised by name in either case, columns that are not and must be named, a
    // named column that does not exist, and coordinates such as 405600, 4674600 that cannot be
    // degrees and so need a system. The last case also gives the column names in the other case: e
    // and n for E and N.
    const Case cases[] = {
        {"named.csv", "", true, "read as longitude and latitude"},
        {"plain.csv", "", false, "its columns: a, b, yield; name them with --x COL --y COL"},
        {"plain.csv", "--x a --y b", true, "read as longitude and latitude"},
        {"plain.csv", "--x a --y nothing", false, "it has no column \"nothing\""},
        {"utm.csv", "--x E --y N", false, "give it with --crs EPSG:n"},
        {"utm.csv", "--x e --y n --crs EPSG:32615", true, ""},
    };
    for (const Case& c : cases) {
        const fs::path out = d / "out.gpkg";
        // The cases share one output name; removing it first keeps a case from reading back what
        // an earlier one wrote.
        fs::remove(out);
        const auto [code, text] = run(std::string(TARVEL_CLEAN_PATH) + " " + (d / c.file).string() + " " +
                                      out.string() + " --yield yield " + c.options);
        // With two records the cleaning may end with an error because it removes every record.
        // That message still shows that the file was opened and read, so it counts as opening.
        EXPECT_EQ(code == 0 || text.find("every record") != std::string::npos, c.opens)
            << c.file << " " << c.options << ": " << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << c.file << " " << c.options << ": " << text;
        if (std::string(c.file) == "utm.csv" && c.opens) {
            map::Shapefile back;
            ASSERT_TRUE(back.Open(out.string())) << back.ErrorMsg(back.LastErrorCode());
            EXPECT_NE(back.ShapePoints()[0].x, 0);
            // The first record's E comes back as written: the coordinates are kept in the system
            // given and not turned into degrees.
            EXPECT_EQ(back.ShapePoints()[0].x, 405600);
        }
    }
}

TEST_F(OtherSources, LayerNamedOrFirstPointLayerWithANote) {
    const std::string gpkg = dir->file("two.gpkg");
    ASSERT_EQ(run("ogr2ogr -f GPKG -nln first " + gpkg + " " + samples("field_a.shp")).first, 0);
    // -update adds the second layer to the existing file, so the file holds first and then second,
    // the order in which the messages below list them.
    ASSERT_EQ(run("ogr2ogr -update -f GPKG -nln second " + gpkg + " " + samples("field_b.shp")).first, 0);
    const auto [code, text] =
        run(std::string(TARVEL_COMPARE_PATH) + " " + gpkg + " " + gpkg + ":second --yield YLD_VOL_DR");
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("layer \"first\" read; the others: second"), std::string::npos) << text;
    const auto [shpCode, shp] = runOut(std::string(TARVEL_COMPARE_PATH) + " " + samples("field_a.shp") + " " +
                                       samples("field_b.shp") + " --yield YLD_VOL_DR");
    // The same comparison again without standard error, since the note on the layers would be in
    // the text. The bare path must stand for field_a and ":second" for field_b, which gives the
    // shapefiles' report.
    EXPECT_EQ(withoutFileLines(runOut(std::string(TARVEL_COMPARE_PATH) + " " + gpkg + " " + gpkg +
                                      ":second --yield YLD_VOL_DR")
                                   .second),
              withoutFileLines(shp));
    const auto [badCode, bad] =
        run(std::string(TARVEL_COMPARE_PATH) + " " + gpkg + ":third " + gpkg + " --yield YLD_VOL_DR");
    EXPECT_NE(badCode, 0);
    EXPECT_NE(bad.find("no layer \"third\" (its layers: first, second)"), std::string::npos) << bad;
}

// The kept records (TV_KEEP) of a cleaned output, by record.
std::vector<double> keptOf(const std::string& path) {
    map::Shapefile f;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(f.Open(path)) << f.ErrorMsg(f.LastErrorCode());
    for (int c = 0; c < f.NumFields(); ++c)
        if (f.FieldByIndex(c)->name == "TV_KEEP") return f.NumericCells(c).values;
    ADD_FAILURE() << path << " has no TV_KEEP";
    // An empty result goes with the failure just reported, so a caller that compares it with 3000
    // kept records fails too.
    return {};
}

TEST_F(OtherSources, CleanedOutputsByEndingReadBackWithTheSameKeptRecords) {
    const std::string args = " --yield YLD_VOL_DR --time TIME";
    // A base name other than clean_out, so that the .prj a shapefile brings with it cannot stand
    // in for the one looked for at the end.
    const std::string shpOut = dir->file("clean_shp.shp");
    ASSERT_EQ(run(std::string(TARVEL_CLEAN_PATH) + " " + samples("field_a.shp") + " " + shpOut + args).first,
              0);
    const std::vector<double> kept = keptOf(shpOut);
    ASSERT_EQ(kept.size(), 3000u);
    for (const char* ext : {"gpkg", "csv", "geojson"}) {
        const std::string out = dir->file(std::string("clean_out.") + ext);
        const auto [code, text] =
            run(std::string(TARVEL_CLEAN_PATH) + " " + samples("field_a.shp") + " " + out + args);
        ASSERT_EQ(code, 0) << ext << ": " << text;
        // The flags are compared as whole vectors, so the number of records and their order must
        // agree as well as which ones are kept.
        EXPECT_EQ(keptOf(out), kept) << ext;
        // Its columns are the cleaned output's own: cleaning it again is refused as for a shapefile.
        const auto [code2, text2] =
            run(std::string(TARVEL_CLEAN_PATH) + " " + out + " " + dir->file("again.gpkg") + args);
        EXPECT_EQ(code2, 1) << ext << ": " << text2;
        EXPECT_NE(text2.find("already has a column TV_KEEP"), std::string::npos) << text2;
    }
    EXPECT_TRUE(fs::exists(dir->file("clean_out.prj"))) << "a CSV output's system beside it";
}

TEST_F(OtherSources, SaveLayerWritesByTheEnding) {
    for (const char* ext : {"gpkg", "csv", "geojson", "shp"}) {
        const std::string out = dir->file(std::string("saved_layer.") + ext);
        // The state goes to /dev/null because only the saved file is judged here. The source is
        // the same GeoPackage for each ending, so a difference read back comes from the writing.
        const auto [code, text] = run(std::string(TARVEL_MAP_PATH) + " --add " + dir->file("field_b.gpkg") +
                                      " --activate 1 --save-layer " + out + " --state /dev/null");
        EXPECT_EQ(code, 0) << ext << ": " << text;
        map::Shapefile back;
        ASSERT_TRUE(back.Open(out)) << back.ErrorMsg(back.LastErrorCode());
        EXPECT_EQ(back.NumShapes(), 3000) << ext;
        // The sample's 10 columns; a CSV file has its coordinates X and Y before them.
        EXPECT_EQ(back.NumFields(), std::string(ext) == "csv" ? 12 : 10) << ext;
    }
    // The layer keeps the destination's name, not the temporary one's.
    GDALDatasetH ds =
        GDALOpenEx(dir->file("saved_layer.gpkg").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    ASSERT_NE(ds, nullptr);
    EXPECT_STREQ(OGR_L_GetName(GDALDatasetGetLayer(ds, 0)), "saved_layer");
    GDALClose(ds);
    // Saving a layer over the file it was read from must be refused with a message; here the text
    // is searched, standard error included.
    const auto [code, text] = run(std::string(TARVEL_MAP_PATH) + " --add " + dir->file("field_b.gpkg") +
                                  " --activate 1 --save-layer " + dir->file("field_b.gpkg") + " --state -");
    EXPECT_NE(text.find("names the input"), std::string::npos) << text.substr(text.find("\"messages\""));
}

TEST_F(OtherSources, AnOutputNeverNamesAnInput) {
    for (const char* ext : {"gpkg", "csv", "geojson"}) {
        const std::string in = dir->file(std::string("field_b.") + ext);
        const auto [code, text] =
            run(std::string(TARVEL_CLEAN_PATH) + " " + in + " " + in + " --yield YLD_VOL_DR");
        EXPECT_EQ(code, 1) << ext << ": " << text;
        EXPECT_NE(text.find("names the input"), std::string::npos) << text;
    }
    // A CSV output's .prj may not be the input shapefile's either.
    const auto [code, text] = run(std::string(TARVEL_CLEAN_PATH) + " " + samples("field_a.shp") + " " +
                                  samples("field_a.csv") + " --yield YLD_VOL_DR");
    EXPECT_EQ(code, 1) << text;
    EXPECT_NE(text.find("names the input"), std::string::npos) << text;
    // The refusal has to come before anything is written: no CSV file may be left among the
    // samples.
    EXPECT_FALSE(fs::exists(samples("field_a.csv")));
}

TEST_F(OtherSources, TaskDataCleanedWithItsColumnsRecognised) {
    const fs::path data = dir->path() / "taskdata";
    fs::create_directories(data);
    test::writeHarvestDataSet(data);
    const std::string out = dir->file("task_clean.gpkg"), report = dir->file("task_report.json");
    // Only the yield column is named; the time, moisture, speed and swath columns checked below
    // have to be found by the program itself.
    const auto [code, text] = run(std::string(TARVEL_CLEAN_PATH) + " " + data.string() + " " + out +
                                  " --yield YLD_MASS --report " + report);
    ASSERT_TRUE(code == 0 || text.find("every record") != std::string::npos) << text;
    EXPECT_NE(text.find("TSK2 (Harvest wheat) read"), std::string::npos) << text;
    EXPECT_NE(text.find("time log TLG00001 read; the others: TLG00002"), std::string::npos) << text;
    std::ifstream in(report);
    std::stringstream s;
    s << in.rdbuf();
    // A missing key gives an empty object or string in Qt, so a report without these columns fails
    // the comparisons below instead of stopping the test.
    const QJsonObject columns =
        QJsonDocument::fromJson(QByteArray::fromStdString(s.str())).object().value("columns").toObject();
    EXPECT_EQ(columns.value("yield").toString().toStdString(), "YLD_MASS") << s.str();
    EXPECT_EQ(columns.value("time").toString().toStdString(), "TIME") << s.str();
    EXPECT_EQ(columns.value("moisture").toString().toStdString(), "MOISTURE") << s.str();
    EXPECT_EQ(columns.value("speed").toString().toStdString(), "SPEED") << s.str();
    EXPECT_EQ(columns.value("swath").toString().toStdString(), "WIDTH") << s.str();

    // The work state is the header-up signal: the place passed with the
    // header off (state 0) is removed by the header filter though its yield
    // is above the filter's minimum; no place with the header on is.
    EXPECT_NE(text.find("The work state column \"WORK_STATE\""), std::string::npos) << text;
    map::Shapefile cleaned;
    ASSERT_TRUE(cleaned.Open(out)) << cleaned.ErrorMsg(cleaned.LastErrorCode());
    // -1 stands for a column not found; the assertions after the loop end the test before it could
    // be used as an index.
    int stateColumn = -1, reasonColumn = -1, yieldColumn = -1;
    for (int c = 0; c < cleaned.NumFields(); ++c) {
        const std::string& name = cleaned.FieldByIndex(c)->name;
        if (name == "WORK_STATE") stateColumn = c;
        if (name == "TV_REASON") reasonColumn = c;
        if (name == "YLD_MASS") yieldColumn = c;
    }
    ASSERT_GE(stateColumn, 0);
    ASSERT_GE(reasonColumn, 0);
    ASSERT_GE(yieldColumn, 0);
    const std::vector<double> state = cleaned.NumericCells(stateColumn).values;
    const std::vector<double> yield = cleaned.NumericCells(yieldColumn).values;
    long headerUp = 0;
    for (long i = 0; i < cleaned.NumShapes(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string reason = cleaned.CellText(reasonColumn, i);
        // Checked in both directions: a record with work state 0 must carry the reason "header",
        // and a record with another state must not.
        if (state[k] == 0) {
            ++headerUp;
            EXPECT_GT(yield[k], 0) << "record " << i;
            EXPECT_EQ(reason, "header") << "record " << i;
        } else {
            EXPECT_NE(reason, "header") << "record " << i << ", work state " << state[k];
        }
    }
    // Exactly one such place is expected; without this count the loop would also pass on an output
    // that holds no record with the header off.
    EXPECT_EQ(headerUp, 1);

    // The second time log by name, and a task chosen with --task.
    const std::string second = dir->file("second.csv");
    // Naming the time log after the folder must read that one: its truncated record is reported,
    // and the note on TLG00001 being read does not appear.
    const auto [secondCode, secondText] = run(std::string(TARVEL_CLEAN_PATH) + " " + data.string() +
                                              ":TLG00002 " + second + " --yield YLD_MASS");
    EXPECT_NE(secondText.find("1 truncated record dropped"), std::string::npos) << secondText;
    EXPECT_EQ(secondText.find("time log TLG00001 read"), std::string::npos) << secondText;
    // With --task TSK1 the harvest task must not be read, and WORK_STATE must be found as a column
    // of the task chosen.
    const auto [tillCode, till] = run(std::string(TARVEL_CLEAN_PATH) + " " + data.string() + " " +
                                      dir->file("till.gpkg") + " --yield WORK_STATE --task TSK1");
    EXPECT_EQ(till.find("TSK2 (Harvest wheat) read"), std::string::npos) << till;
    EXPECT_EQ(till.find("no column"), std::string::npos) << till;
}

}  // namespace
}  // namespace tarvel
