// Two cleaned logs through every reader: tarvel-compare, tarvel-map, the
// statistics window's form and the map viewer's form read a file
// tarvel-clean wrote as its kept records, and give the numbers they give
// for the same pair written with --kept-only.
#include <gdal.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "app/clean_options.h"
#include "app/clean_run.h"
#include "app/compare_options.h"
#include "app/compare_output.h"
#include "app/compare_run.h"
#include "app/map_command.h"
#include "fieldgen/log_writer.h"
#include "forms/analysis/analysis_events.h"
#include "forms/map_viewer/viewer_events.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/result_boxes.h"
#include "map/cleaned_log.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

QJsonObject jsonOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Per year a raw log, its cleaned output with every record and with the
// kept records only.
class CleanedLogFlow : public ::testing::Test {
protected:
    // Runs once before the first test, so the whole suite shares the raw, clean and kept
    // shapefiles of both years. The years take the same options except the seed, 11 and 12. Both
    // name the same truth.csv, which no test here reads.
    static void SetUpTestSuite() {
        // GDAL opens files through registered drivers, so this has to come before a shapefile is
        // written or read.
        GDALAllRegister();
        dir = new test::TempDir;
        for (int year = 0; year < 2; ++year) {
            fieldgen::LogOptions options;
            options.records = 3000;
            options.seed = 11 + static_cast<std::uint64_t>(year);
            const std::string raw = path(year, "raw");
            ASSERT_EQ(fieldgen::writeLog(fieldgen::simulateLog(options), {}, raw, dir->file("truth.csv")),
                      "");
            // Both outputs come from the same raw file and the same arguments except --kept-only,
            // so that option alone accounts for what differs between them.
            for (const char* kind : {"clean", "kept"}) {
                std::vector<std::string> args = {raw, path(year, kind), "--yield", "YLD_VOL_DR"};
                if (std::string(kind) == "kept") args.push_back("--kept-only");
                const ParsedCleanCommandLine cl = parseCleanCommandLine(args);
                ASSERT_EQ(cl.error, "");
                std::ostringstream out, err;
                ASSERT_EQ(runClean(cl.command, out, err), 0) << err.str();
            }
        }
    }
    // The suite owns the directory through a raw pointer, so it is freed here after the last test
    // and not between tests.
    static void TearDownTestSuite() { delete dir; }
    // Year 0 maps to 2022 and any other to 2023, so path(1, "kept") is y2023_kept.shp in the
    // shared directory. The names of a clean and a kept file differ in the suffix alone, which the
    // comparison of status texts below relies on.
    static std::string path(int year, const char* kind) {
        return dir->file(std::string(year == 0 ? "y2022_" : "y2023_") + kind + ".shp");
    }

    // tarvel-compare's JSON for the pair of `kind`, and its stderr notes.
    static QJsonObject compare(const char* kind, std::vector<std::string>* notes = nullptr,
                               std::vector<std::string> extra = {}) {
        // Each call builds its own form and dialogs, so the controls and results of one run cannot
        // leak into the next. `extra` goes after the columns on the command line.
        std::vector<std::string> args = {path(0, kind), path(1, kind), "--yield",
                                         "TV_YIELD",    "--regressor", "SPEED"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ParsedCommandLine cl = parseCommandLine(args);
        EXPECT_EQ(cl.error, "");
        form_kit::ScriptedDialogs dialogs;
        stats_form::StatsForm f(dialogs);
        const CompareOutcome outcome = runCompare(cl.options, f, dialogs);
        if (notes) *notes = outcome.notes;
        std::ostringstream json;
        // The last message is handed on only if it ended the run; otherwise the JSON holds null,
        // which the tests read as a run that went through.
        writeJson(json, f, outcome.endedWithMessage ? std::optional(outcome.lastMessage) : std::nullopt);
        return jsonOf(json.str());
    }
    static QJsonObject mapState(const char* kind) {
        std::ostringstream out, err;
        // The year 2022 file is added first and the 2023 one second, and "2", "1" compares them as
        // 2023 minus 2022. The state goes to standard output because of "-", and is parsed from
        // there.
        EXPECT_EQ(runTarvelMap({"--add", path(0, kind), "--add", path(1, kind), "--compare-columns",
                                "TV_YIELD", "--compare", "2", "1", "--state", "-"},
                               out, err),
                  0)
            << err.str();
        return jsonOf(out.str());
    }
    static test::TempDir* dir;
};
test::TempDir* CleanedLogFlow::dir = nullptr;

TEST_F(CleanedLogFlow, KeptOnlyWritesTheKeptRecordsWithEveryColumn) {
    map::Shapefile all, kept;
    ASSERT_TRUE(all.Open(path(0, "clean")));
    ASSERT_TRUE(kept.Open(path(0, "kept")));
    const std::optional<map::CleanedLog> log = map::cleanedLogOf(all);
    ASSERT_TRUE(log);
    // With no record kept the loops below would run zero times and pass without comparing a thing.
    ASSERT_GT(log->kept, 0);
    ASSERT_LT(log->kept, log->records);  // the case worth testing: records removed
    ASSERT_EQ(kept.NumShapes(), log->kept);
    ASSERT_EQ(kept.NumFields(), all.NumFields());
    // The full file narrowed to its kept records in memory must equal the file written with
    // --kept-only. Position i therefore means the i-th kept record on both sides, not a record
    // number of the full file.
    const map::RecordsInUse view = map::recordsInUse(all, map::RecordChoice::KeptOfCleanedLog);
    ASSERT_EQ(view.records.NumShapes(), kept.NumShapes());
    for (int c = 0; c < all.NumFields(); ++c) {
        EXPECT_EQ(kept.FieldByIndex(c)->name, all.FieldByIndex(c)->name);
        for (long i = 0; i < kept.NumShapes(); ++i)
            ASSERT_EQ(kept.CellText(c, i), view.records.CellText(c, i)) << "column " << c << " record " << i;
    }
    // Coordinates are compared exactly, so writing the kept file may not round them.
    for (long i = 0; i < kept.NumShapes(); ++i) {
        ASSERT_EQ(kept.ShapePoints()[i].x, view.records.ShapePoints()[i].x) << i;
        ASSERT_EQ(kept.ShapePoints()[i].y, view.records.ShapePoints()[i].y) << i;
    }
    EXPECT_DOUBLE_EQ(kept.Bounds().xMin, view.records.Bounds().xMin);
    EXPECT_DOUBLE_EQ(kept.Bounds().yMax, view.records.Bounds().yMax);
    EXPECT_EQ(kept.ErrorMsg(kept.LastErrorCode()), "No error.");
}

TEST_F(CleanedLogFlow, CompareGivesTheNumbersOfTheKeptOnlyPairAndSaysSoOnce) {
    std::vector<std::string> notes;
    const QJsonObject cleaned = compare("clean", &notes), keptOnly = compare("kept");
    EXPECT_TRUE(cleaned["message"].isNull()) << cleaned["message"].toString().toStdString();
    EXPECT_EQ(cleaned["boxes"], keptOnly["boxes"]);
    // Two runs that both left their boxes empty would also compare equal, so the count has to hold
    // something.
    EXPECT_NE(cleaned["boxes"].toObject()["txtNum(0)"].toString(), "");

    map::Shapefile file;
    ASSERT_TRUE(file.Open(path(0, "clean")));
    // The expected note is taken from the reader itself, so its wording can change without
    // touching this test. The command's notes put "Field 1: " before it, while the JSON list holds
    // it bare.
    const std::string note = map::recordsInUse(file, map::RecordChoice::KeptOfCleanedLog).note;
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Field 1: " + note), 1);
    EXPECT_EQ(cleaned["cleanedLogs"].toArray()[0].toString().toStdString(), note);
    EXPECT_EQ(cleaned["boxes"].toObject()["txtNum(0)"].toString().toStdString(),
              std::to_string(map::cleanedLogOf(file)->kept));

    // Every record: the removed ones have no corrected yield, and the run
    // says where, as it did before cleaned logs were recognised.
    const QJsonObject every = compare("clean", nullptr, {"--all-records"});
    EXPECT_NE(every["message"].toString().toStdString().find("TV_YIELD is empty"), std::string::npos);
}

TEST_F(CleanedLogFlow, CompareLayersGivesTheNumbersOfTheKeptOnlyPair) {
    const QJsonObject cleaned = mapState("clean"), keptOnly = mapState("kept");
    ASSERT_TRUE(cleaned.contains("comparison"));
    EXPECT_EQ(cleaned["comparison"], keptOnly["comparison"]);
    // The summary names the layers (y2023_clean − y2022_clean); its numbers
    // are the kept-only pair's.
    std::string status = cleaned["status"].toString().toStdString();
    // Replaces each "_clean" (6 characters) until none is left, so y2023_clean becomes y2023_kept.
    // The loop ends because the replacement does not contain the text searched for.
    for (std::size_t at; (at = status.find("_clean")) != std::string::npos;) status.replace(at, 6, "_kept");
    EXPECT_EQ(status, keptOnly["status"].toString().toStdString());
    const QJsonArray layers = cleaned["layers"].toArray();
    EXPECT_NE(layers[0].toObject()["cleanedLog"].toString().toStdString().find("is a cleaned log: "),
              std::string::npos);
    EXPECT_FALSE(layers[2].toObject().contains("cleanedLog"));  // B − A
}

TEST_F(CleanedLogFlow, TheWindowAgreesAndOffersTheCorrectedYieldFirst) {
    // The statistics window's form, both fields chosen as its file buttons
    // choose them and "Calculate Statistics" pressed.
    auto run = [](const char* kind, bool every) {
        form_kit::ScriptedDialogs dialogs;
        auto f = std::make_unique<stats_form::StatsForm>(dialogs);
        // Has to be set before the files are chosen: choosing a file already loads its records,
        // and the run with every record is judged by that layer without pressing the button.
        f->chkAllRecords.value = every ? 1 : 0;
        for (int field = 0; field < 2; ++field)
            EXPECT_TRUE(stats_form::chooseShapefile(*f, field, path(field, kind)));
        std::map<std::string, std::string> boxes;
        // No column was picked here, so choosing the file alone must have selected the corrected
        // yield, column 10.
        EXPECT_EQ(f->cmbSource.text, "10 - TV_YIELD");
        EXPECT_NE(f->cmbSF.toolTip.find("is a cleaned log: "), std::string::npos) << f->cmbSF.toolTip;
        // With every record in use the removed ones have an empty TV_YIELD, which would end the
        // calculation with a message, so that case stops after loading.
        if (!every) {
            analysis::cmdExecute_Click(*f);
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        }
        for (const auto& [name, box] : stats_form::resultBoxes(*f)) boxes[name] = box->text;
        return std::make_pair(boxes, f->Fmap[0].layers().at(0).shapefile->NumShapes());
    };
    const auto cleaned = run("clean", false), keptOnly = run("kept", false);
    EXPECT_EQ(cleaned.first, keptOnly.first);
    EXPECT_EQ(cleaned.first.at("txtNum(0)"),
              std::to_string(cleaned.second));  // the run counted the kept ones
    EXPECT_EQ(cleaned.second, keptOnly.second);
    EXPECT_LT(cleaned.second, 3000);
    EXPECT_EQ(run("clean", true).second, 3000);  // "Use every record of a cleaned log"
}

TEST_F(CleanedLogFlow, TheViewerAddsTheKeptRecordsAndSaysSoInTheLegendTip) {
    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    for (const bool every : {false, true}) {
        auto f = std::make_unique<map_viewer::ViewerForm>(dialogs, prompts);
        map_viewer::Form_Load(*f);
        // The choice is read when a layer is added, so it goes before AddShapefileLayer and after
        // Form_Load.
        f->allRecords = every;
        map_viewer::AddShapefileLayer(*f, path(0, "clean"));
        map::Shapefile kept;
        ASSERT_TRUE(kept.Open(path(0, "kept")));
        // The legend item's tag is the layer's handle, and the same handle finds the layer in the
        // map and its note in cleanedLogNotes.
        const int handle = f->lvLegend.items.at(0).tag;
        EXPECT_EQ(f->Map1.GetObject(handle)->NumShapes(), every ? 3000 : kept.NumShapes());
        EXPECT_NE(f->lvLegend.items[0].toolTip.find("y2022_clean.shp is a cleaned log: "), std::string::npos);
        EXPECT_EQ(f->cleanedLogNotes.at(handle), f->lvLegend.items[0].toolTip);
    }
}

}  // namespace
}  // namespace tarvel::app
