// tarvel-report run as a script runs it: the pages against tarvel-compare's
// numbers, a PDF that cannot be saved, and batches on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/report_slurm.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so a check on its content fails rather than the read
// itself.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The status stays -1 when the shell did not exit normally; otherwise it is the command's exit
// code.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// The command through the shell, its output and errors caught in `dir`.
ProgramRun run(const std::string& command, const fs::path& dir) {
    // Each run in the same folder overwrites these two files. Their text is copied into the
    // result, so earlier results stay valid, but a test that lists the folder has to expect both
    // files.
    const fs::path out = dir / "run.out", err = dir / "run.err";
    // The redirections are added at the end of the command, so in a list joined by && they catch
    // only the last program's output.
    const int status =
        std::system((command + " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string())).c_str());
    ProgramRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// Text that is no JSON object gives an empty object, and lookups in it give empty values. Callers
// therefore check for emptiness or for an array's size before they compare.
QJsonObject jsonOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Blanks and line breaks as one blank: the PDF's text wraps its lines.
std::string oneLine(const std::string& s) {
    // Leading blanks are dropped and each run becomes one, while a single trailing blank stays: "
    // a\n\n b " gives "a b ". The form feed is what pdftotext puts between pages. Text to be
    // searched for has to go through here too, or its own line breaks would never match.
    std::string r;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
        if (blank && (r.empty() || r.back() == ' ')) continue;
        r += blank ? ' ' : c;
    }
    return r;
}

// Strips blanks only, not tabs or line breaks. For "  6.2 " the first other character is at 2 and
// the last at 4, so the length is 4 - 2 + 1 = 3. A string of blanks alone gives an empty one.
std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

const std::string kReport = TARVEL_REPORT_PATH;
const std::string kSamples = TARVEL_SAMPLES_DIR;

// The samples' report: every sentence of the JSON is on the pages, the
// comparison in the JSON is the one tarvel-compare --output json prints, and
// every box the pages quote is on them as tarvel-compare prints it.
TEST(ReportCommand, ThePagesAndTheJsonCarryTarvelComparesNumbers) {
    test::TempDir dir;
    // Both programs get this same string, so a difference in their numbers can't come from
    // different settings. Labels, unit and output files are added for the report alone.
    const std::string options = " --yield YLD_VOL_DR --regressor ELEVATION --robust --spatial";
    const std::string fields =
        " " + shellQuoted(kSamples + "/field_a.shp") + " " + shellQuoted(kSamples + "/field_b.shp");
    const ProgramRun report =
        run(shellQuoted(kReport) + fields + options + " --labels 2022,2023 --yield-unit bu/ac --pdf " +
                shellQuoted(dir.file("r.pdf")) + " --json " + shellQuoted(dir.file("r.json")) + " --csv " +
                shellQuoted(dir.file("r.csv")),
            dir.path());
    ASSERT_EQ(report.status, 0) << report.err;
    const ProgramRun compare =
        run(shellQuoted(TARVEL_COMPARE_PATH) + fields + options + " --output json", dir.path());
    ASSERT_EQ(compare.status, 0) << compare.err;

    const QJsonObject j = jsonOf(readFile(dir.file("r.json")));
    const QJsonObject pair = j["pairs"].toArray()[0].toObject();
    const QJsonObject expected = jsonOf(compare.out);
    // Two empty objects would compare equal, so the expected one has to hold something before the
    // comparison below means anything.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(pair["compare"].toObject(), expected);

    // The dash makes pdftotext write to its standard output, where run() catches it. The tool has
    // to be on the PATH.
    const ProgramRun text = run("pdftotext " + shellQuoted(dir.file("r.pdf")) + " -", dir.path());
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string pages = oneLine(text.out);
    const QJsonArray sentences = pair["sentences"].toArray();
    ASSERT_EQ(sentences.size(), 5);  // means, medians, variances, histograms, slopes
    for (const auto& s : sentences)
        EXPECT_NE(pages.find(oneLine(s.toString().toStdString())), std::string::npos)
            << s.toString().toStdString();
    for (const auto& s : pair["normality"].toArray())
        EXPECT_NE(pages.find(oneLine(s.toString().toStdString())), std::string::npos)
            << s.toString().toStdString();

    // The spatial tests keep boxes of their own inside "spatial", apart from those of the plain
    // comparison.
    const QJsonObject boxes = expected["boxes"].toObject(),
                      spatial = expected["spatial"].toObject()["boxes"].toObject();
    auto box = [&](const char* name) { return trimmed(boxes[name].toString().toStdString()); };
    // The numbers the sentences and the table quote, each as its box shows it.
    for (const char* name :
         {"txtAvg(0)",         "txtAvg(1)",       "txtAvg(2)",        "txtAvg(3)",   "txtStDev(0)",
          "txtStDev(1)",       "txtStDev(2)",     "txtStDev(3)",      "txtMax(0)",   "txtMax(1)",
          "txtVariancepValue", "txtChiSqr",       "txtSlope(0)",      "txtSlope(1)", "txtSlope(2)",
          "txtSlope(3)",       "txtNormSkewness", "txtNormKurtosis2", "txtNormTest", "txtNormTest2"})
        EXPECT_NE(pages.find(box(name)), std::string::npos) << name << " " << box(name);
    // The "p = " in front ties the number to a quoted p-value; the digits alone could be found
    // anywhere on the pages.
    for (const char* name : {"txtSpMeanspValue", "txtSpMedianspValue", "txtSpVariancepValue"})
        EXPECT_NE(pages.find("p = " + trimmed(spatial[name].toString().toStdString())), std::string::npos)
            << name;
    // The second field is described against the first, so swapping the two files or their labels
    // would turn this sentence round.
    EXPECT_NE(pages.find("Mean yield: 2023 is 6.2 % lower than 2022"), std::string::npos);

    // The CSV's row is the JSON's headline.
    const std::string csv = readFile(dir.file("r.csv"));
    // Joins the values with commas and none before the first. The CSV is then compared from after
    // its header to its end, so a second row would fail as well.
    const QJsonArray values = j["headline"].toObject()["values"].toArray();
    std::string row;
    for (qsizetype k = 0; k < values.size(); ++k) row += (k ? "," : "") + values[k].toString().toStdString();
    EXPECT_EQ(csv.substr(csv.find('\n') + 1), row + "\n");
    EXPECT_EQ(values[7].toString().toStdString(), "0.");  // means_p as the box shows it
}

// With --clean the "Cleaning" page draws each field's flow delay search: the
// JSON's curves are the scores tarvel-clean reports for the same field and
// settings, and the page names them.
TEST(ReportCommand, TheCleaningPageCarriesEachFieldsDelaySearch) {
    test::TempDir dir;
    const std::string a = kSamples + "/field_a.shp", b = kSamples + "/field_b.shp";
    const ProgramRun report =
        run(shellQuoted(kReport) + " " + shellQuoted(a) + " " + shellQuoted(b) +
                " --yield YLD_VOL_DR --clean --labels 2022,2023 --pdf " + shellQuoted(dir.file("r.pdf")) +
                " --json " + shellQuoted(dir.file("r.json")),
            dir.path());
    ASSERT_EQ(report.status, 0) << report.err;
    // One curve for each field, in the order of the command line; the loop below relies on that
    // when it pairs them with files and labels by index.
    const QJsonArray curves =
        jsonOf(readFile(dir.file("r.json")))["pairs"].toArray()[0].toObject()["delay_search"].toArray();
    ASSERT_EQ(curves.size(), 2);
    // The exit status is not looked at here: if pdftotext fails, the text is empty and the search
    // for the title fails instead.
    const std::string text =
        oneLine(run("pdftotext " + shellQuoted(dir.file("r.pdf")) + " -", dir.path()).out);
    const std::string files[2] = {a, b}, labels[2] = {"2022", "2023"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(labels[i]);
        const QJsonObject curve = curves[i].toObject();
        const std::string title = curve["title"].toString().toStdString();
        EXPECT_EQ(title, labels[i] + ": flow delay search");
        EXPECT_NE(text.find(title), std::string::npos);
        // Each field is cleaned on its own, with the label in the output names so that the second
        // run does not overwrite the first. Only the yield column is given, as for the report, so
        // both programs use their default settings.
        const ProgramRun clean =
            run(shellQuoted(TARVEL_CLEAN_PATH) + " " + shellQuoted(files[i]) + " " +
                    shellQuoted(dir.file("clean" + labels[i] + ".shp")) + " --yield YLD_VOL_DR --report " +
                    shellQuoted(dir.file("clean" + labels[i] + ".json")),
                dir.path());
        ASSERT_EQ(clean.status, 0) << clean.err;
        const QJsonObject cleaned = jsonOf(readFile(dir.file("clean" + labels[i] + ".json")));
        // Rounding to four significant digits moves a number by at most half a unit of the fourth:
        // 0.0005 for one such as 1.234. Relative to the value that is largest near 1.000, where it
        // is 5e-4, hence the tolerance below.
        const QJsonArray scores = curve["moran_i"].toArray(), expected = cleaned["delay_scores"].toArray();
        ASSERT_EQ(scores.size(), expected.size());
        ASSERT_GT(scores.size(), 1);
        // A curve stores only its first shift, which has to be the shift of the first entry in
        // tarvel-clean's own search, or the scores would be drawn at the wrong delays.
        EXPECT_EQ(curve["first_shift_s"].toDouble(),
                  cleaned["delay_search"].toArray()[0].toObject()["shift_s"].toDouble());
        // tarvel-clean writes four significant digits.
        for (int k = 0; k < scores.size(); ++k)
            EXPECT_NEAR(scores[k].toDouble(), expected[k].toDouble(),
                        5e-4 * std::fabs(expected[k].toDouble()))
                << "shift " << k;
        EXPECT_EQ(curve["flow_delay_s"], cleaned["flow_delay_s"]);
    }
}

// Two years of one field, each year's file of one name in a folder of its
// own: the comparison's layers are named by the fields' labels, and their
// pages' captions name them once.
TEST(ReportCommand, TheDifferenceMapsAreNamedByTheFieldsLabels) {
    test::TempDir dir;
    // Seeds 0 and 1 give the folders y0 and y1, each with a field_a.shp, so the file name alone
    // can't tell the two years apart.
    for (int seed : {0, 1}) {
        const ProgramRun made = run(shellQuoted(TARVEL_MAKE_FIELDS_PATH) + " " +
                                        shellQuoted(dir.file("y" + std::to_string(seed))) +
                                        " --points 400 --seed " + std::to_string(seed),
                                    dir.path());
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // No --labels here, so the report has to form them from the paths: the folder is kept and the
    // ending dropped, as in y0/field_a.
    const ProgramRun report =
        run(shellQuoted(kReport) + " " + shellQuoted(dir.file("y0/field_a.shp")) + " " +
                shellQuoted(dir.file("y1/field_a.shp")) + " --yield YLD_VOL_DR --pdf " +
                shellQuoted(dir.file("r.pdf")) + " --json " + shellQuoted(dir.file("r.json")),
            dir.path());
    ASSERT_EQ(report.status, 0) << report.err;
    const QJsonArray layers =
        jsonOf(readFile(dir.file("r.json")))["maps"].toObject()["comparison_layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    // Both layers take the second field against the first: the difference in the yield column's
    // own unit, then the ratio less 1, where 0 means no change. The sign is U+2212, not a hyphen.
    EXPECT_EQ(layers[0].toString().toStdString(), "y1/field_a \u2212 y0/field_a (YLD_VOL_DR)");
    EXPECT_EQ(layers[1].toString().toStdString(), "y1/field_a / y0/field_a \u2212 1");
    const std::string text =
        oneLine(run("pdftotext " + shellQuoted(dir.file("r.pdf")) + " -", dir.path()).out);
    for (const auto& layer : layers) {
        const std::string name = layer.toString().toStdString();
        EXPECT_NE(text.find("Where they differ"), std::string::npos);
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    // The text was put on one line first, so a caption wrapped in the middle can't hide either of
    // these from the search.
    EXPECT_EQ(text.find("(A y0/field_a"), std::string::npos);
    EXPECT_EQ(text.find("(handle"), std::string::npos);
}

TEST(ReportCommand, FailuresEndWithTheirMessageAndLeaveNoReport) {
    test::TempDir dir;
    const std::string a = shellQuoted(kSamples + "/field_a.shp"), b = shellQuoted(kSamples + "/field_b.shp");
    const std::string base = shellQuoted(kReport) + " " + a + " " + b;
    // The args are added to a command that already names both fields. Status 2 goes with a command
    // line that is refused, status 1 with a run that started and failed; says is a part of the
    // error output.
    const struct {
        const char* name;
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"a folder that is not there", " --yield YLD_VOL_DR --pdf " + shellQuoted(dir.file("none/r.pdf")), 1,
         "Cannot save " + dir.file("none/r.pdf") + ": "},
        {"a column the files lack", " --yield NOSUCH --pdf " + shellQuoted(dir.file("r.pdf")), 1,
         "no column NOSUCH"},
        {"no --pdf", " --yield YLD_VOL_DR", 2, "--pdf is needed"},
        {"labels that do not fit", " --yield YLD_VOL_DR --labels 2022 --pdf x.pdf", 2,
         "--labels names 1 fields"},
        {"an option of tarvel-compare refused as it refuses it", " --yield Y --robust --pdf x.pdf", 2,
         "--robust needs --regressor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = run(base + c.args, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // After all the cases the folder may hold only the two files run() writes. A file named
    // run.out passes with its own ending and anything else has to end in .err, so a PDF left
    // behind, even a partial one, fails.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "run.out" ? ".out" : ".err")
            << entry.path();
}

// A title longer than a page's title block is given whole on the Summary,
// and its control characters are dropped from the document's metadata.
TEST(ReportCommand, ALongTitleIsGivenWholeAndTheMetadataHoldsNoControlCharacter) {
    test::TempDir dir;
    // The literal is split because f is a hex digit: \x01f would be read as the one character 1F
    // and the title would lose a letter.
    std::string title =
        "North\x01"
        "field ";
    // The 600 words come to 6490 characters: 8 each for "harvest" and the blank, plus 1690 digits.
    // With the start and the end the title has 6505.
    for (int k = 0; k < 600; ++k) title += "harvest" + std::to_string(k) + " ";
    title += "end";
    // The same file serves as both fields, since only the title matters here.
    const std::string field = shellQuoted(kSamples + "/field_a.shp");
    const ProgramRun r =
        run(shellQuoted(kReport) + " " + field + " " + field + " --yield YLD_VOL_DR --title " +
                shellQuoted(title) + " --pdf " + shellQuoted(dir.file("t.pdf")),
            dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const ProgramRun info = run("pdfinfo " + shellQuoted(dir.file("t.pdf")), dir.path());
    // The control character is dropped and not replaced by a blank, so the two halves close up to
    // "Northfield". The blanks after "Title:" are pdfinfo's own padding.
    EXPECT_NE(info.out.find("Title:           Northfield harvest0 harvest1 "), std::string::npos) << info.out;
    const ProgramRun text = run("pdftotext " + shellQuoted(dir.file("t.pdf")) + " -", dir.path());
    // The last words of the title are searched for, since they would be the first to go if it were
    // cut.
    EXPECT_NE(oneLine(text.out).find("harvest598 harvest599 end"), std::string::npos);
}

// Three small fields, two years of one field and a third, for batches.
class ReportBatch : public ::testing::Test {
protected:
    // Makes the folders s0, s1 and s2, each with a field_a.shp. A failed ASSERT here keeps the
    // test's body from running, so no test works on missing fields.
    void SetUp() override {
        for (int seed : {0, 1, 2}) {
            const fs::path d = dir.path() / ("s" + std::to_string(seed));
            const ProgramRun r = run(shellQuoted(TARVEL_MAKE_FIELDS_PATH) + " " + shellQuoted(d.string()) +
                                         " --points 400 --seed " + std::to_string(seed),
                                     dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    // A manifest of `rows` rows (ids r1, r2, …), with the rows' lines added after.
    std::string manifest(int rows, const std::vector<std::string>& more = {}) {
        // Row k compares folder k % 3 with folder (k + 1) % 3, so r1 is s1;s2, r2 is s2;s0 and r3
        // is s0;s1, and odd rows ask for the spatial tests. The labels are quoted because they
        // hold a comma. Paths are given relative to the manifest's folder.
        std::string text = "id,fields,yield,labels,spatial\n";
        for (int k = 1; k <= rows; ++k)
            text += "r" + std::to_string(k) + ",s" + std::to_string(k % 3) + "/field_a.shp;s" +
                    std::to_string((k + 1) % 3) + "/field_a.shp,YLD_VOL_DR,\"y1,y2\"," + (k % 2 ? "1" : "0") +
                    "\n";
        for (const std::string& line : more) text += line + "\n";
        const std::string path = dir.file("manifest.csv");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a batch reads it. A second call in one test overwrites it.
        std::ofstream(path) << text;
        return path;
    }
    // The extra options are added as they are and have to start with a blank.
    ProgramRun batch(const std::string& manifestPath, const std::string& out, const std::string& extra = "") {
        return run(shellQuoted(kReport) + " --batch " + shellQuoted(manifestPath) + " --out-dir " +
                       shellQuoted(out) + extra,
                   dir.path());
    }
    // googletest makes a new fixture object for each test, so the fields and outputs of one test
    // are not seen by another.
    test::TempDir dir;
};

TEST_F(ReportBatch, AFailedRowIsInTheSummaryAndTheOthersComplete) {
    // A field whose table is gone: there, but it cannot be read.
    fs::create_directories(dir.path() / "broken");
    // The .dbf is the part left out. With the .shp in place the row passes the check for missing
    // files, which would refuse the whole manifest, and fails only when it runs.
    for (const char* ending : {".shp", ".shx", ".prj"})
        fs::copy_file(dir.path() / "s0" / (std::string("field_a") + ending),
                      dir.path() / "broken" / (std::string("field_a") + ending));
    const std::string m = manifest(3, {"bad,broken/field_a.shp;s1/field_a.shp,YLD_VOL_DR,\"y1,y2\",0"});
    const ProgramRun r = batch(m, dir.file("out"), " --jobs 2");
    // Status 1 says that the batch ran and a row failed; a manifest that is refused gives 2.
    EXPECT_EQ(r.status, 1) << r.err;
    // A failed row counts as done too, so the first number reaches the total.
    EXPECT_NE(r.err.find("4 of 4 rows done, 1 failed"), std::string::npos) << r.err;
    for (const char* id : {"r1", "r2", "r3"}) {
        EXPECT_TRUE(fs::exists(dir.path() / "out" / (std::string(id) + ".pdf"))) << id;
        EXPECT_TRUE(fs::exists(dir.path() / "out" / (std::string(id) + ".json"))) << id;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "bad.pdf"));
    std::istringstream summary(readFile(dir.path() / "out" / "summary.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(summary, line);) lines.push_back(line);
    // The header and one line for each of the four rows, the failed one included.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("id,label_a,label_b,used_a", 0), 0u);
    // The message is the last column, so a row without one ends with the comma before it.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(lines[static_cast<std::size_t>(k)].back(), ',') << lines[k];  // no message
    // The failed row keeps its place from the manifest, last, although two jobs run at once and it
    // may end before the others. Its id and labels are still filled in.
    EXPECT_EQ(lines[4].rfind("bad,y1,y2,", 0), 0u) << lines[4];
    EXPECT_NE(lines[4].find("field_a"), std::string::npos) << lines[4];  // the message names the file
}

// A row runs in a copy of the batch's process, which set up the Qt
// application (and with it the user's locale) before any comparison: each
// row's JSON and pages are still those of the report run on its own.
TEST_F(ReportBatch, EachRowGivesWhatItsReportRunOnItsOwnGives) {
    const std::string m = manifest(3);
    const ProgramRun r = batch(m, dir.file("out"), " --jobs 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // The date is the one entry that differs between two runs of the same report, so it is taken
    // out of both sides.
    auto withoutDate = [](const std::string& json) {
        QJsonObject o = jsonOf(json);
        o.remove("date");
        return o;
    };
    // Cuts from the start of the line through " UTC" and keeps what follows. In "Pages\n10:00 UTC
    // 1" the match is at 11 and the line starts at 6, so 11 + 4 - 6 = 9 characters go. Each pass
    // removes one match, so the loop ends.
    auto pageText = [&](const std::string& pdf) {
        std::string text = run("pdftotext " + shellQuoted(pdf) + " -", dir.path()).out;
        // Each page names the date of the run.
        for (std::size_t at; (at = text.find(" UTC")) != std::string::npos;) {
            const std::size_t line = text.rfind('\n', at);
            const std::size_t from = line == std::string::npos ? 0 : line + 1;
            text.erase(from, at + 4 - from);
        }
        return text;
    };
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string id = "r" + std::to_string(k);
        const fs::path own = dir.path() / ("own" + id);
        // The folder has to be there first, since a single report can't save into a missing one; a
        // batch makes its output folder itself.
        fs::create_directories(own);
        // This spells out row k of manifest() as a command: the same two folders, the same labels
        // and --spatial for odd k. A change to the rows there has to be made here as well.
        const ProgramRun single = run(
            shellQuoted(kReport) + " " + shellQuoted(dir.file("s" + std::to_string(k % 3) + "/field_a.shp")) +
                " " + shellQuoted(dir.file("s" + std::to_string((k + 1) % 3) + "/field_a.shp")) +
                " --yield YLD_VOL_DR --labels y1,y2" + (k % 2 ? " --spatial" : "") + " --pdf " +
                shellQuoted((own / "r.pdf").string()) + " --json " + shellQuoted((own / "r.json").string()),
            dir.path());
        ASSERT_EQ(single.status, 0) << single.err;
        const QJsonObject rowJson = withoutDate(readFile(dir.path() / "out" / (id + ".json")));
        // Without this, two files that both failed to parse would compare as equal empty objects.
        EXPECT_FALSE(rowJson.isEmpty());
        EXPECT_EQ(rowJson, withoutDate(readFile(own / "r.json")));
        EXPECT_EQ(pageText((dir.path() / "out" / (id + ".pdf")).string()),
                  pageText((own / "r.pdf").string()));
    }
}

TEST_F(ReportBatch, ABadManifestIsRefusedBeforeAnythingRuns) {
    // Each text is a whole manifest with one thing wrong, and says is the part of the message that
    // names the column or row. Rows are counted from 1 without the header.
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } cases[] = {
        {"a missing column", "id,fields\nr1,s0/field_a.shp;s1/field_a.shp\n", "has no column \"yield\""},
        {"an unknown option", "id,fields,yield,colour\nr1,s0/field_a.shp;s1/field_a.shp,YLD_VOL_DR,red\n",
         "column \"colour\" is not an option"},
        {"a duplicate id",
         "id,fields,yield\nr1,s0/field_a.shp;s1/field_a.shp,YLD_VOL_DR\nr1,s0/field_a.shp;s2/"
         "field_a.shp,YLD_VOL_DR\n",
         "row 2 (id r1): the id is used by an earlier row"},
        {"a missing file", "id,fields,yield\nr1,s0/field_a.shp;s9/field_a.shp,YLD_VOL_DR\n",
         "row 1 (id r1): the field file"},
        {"a row's option refused", "id,fields,yield,robust\nr1,s0/field_a.shp;s1/field_a.shp,YLD_VOL_DR,1\n",
         "row 1 (id r1): --robust needs --regressor"},
        {"an id that is no file name", "id,fields,yield\n../x,s0/field_a.shp;s1/field_a.shp,YLD_VOL_DR\n",
         "row 1: the id \"../x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file("m.csv")) << c.text;
        const ProgramRun r = batch(dir.file("m.csv"), dir.file("out"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was run"), std::string::npos) << r.err;
        // Even the output folder may not have been made. All cases use the same one, so a folder
        // left by one case would fail those after it as well.
        EXPECT_FALSE(fs::exists(dir.path() / "out"));
    }
}

TEST_F(ReportBatch, AStoppedBatchResumedGivesTheSameSummary) {
    const std::string m = manifest(8);
    // The summary of this uninterrupted run is what the stopped and resumed batch has to
    // reproduce.
    const ProgramRun whole = batch(m, dir.file("whole"), " --jobs 3");
    ASSERT_EQ(whole.status, 0) << whole.err;

    // The batch in a process group of its own, killed once two rows are done.
    const std::string out = dir.file("stopped");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Child and parent both set the group, as either may run first: the child needs it before
        // it starts others, the parent before it signals the group. The call that comes second
        // changes nothing.
        setpgid(0, 0);
        std::freopen("/dev/null", "w", stderr);
        // The argument list ends with a null pointer, cast because a variadic call would not
        // convert a plain null to the right type.
        execl(kReport.c_str(), kReport.c_str(), "--batch", m.c_str(), "--out-dir", out.c_str(), "--jobs", "2",
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves at once, so the child does not run the test
        // program's exit handlers or flush its copied buffers.
        _exit(127);
    }
    setpgid(pid, pid);
    // The limit keeps a batch that hangs from hanging the test too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Counts rows by their JSON files. With the error code given, a folder that does not exist yet
    // counts as 0 instead of throwing.
    auto finished = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out, ec))
            if (e.path().extension() == ".json") ++n;
        return n;
    };
    while (finished() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The negative number signals the whole group, so the processes running rows die with the
    // batch. SIGKILL can't be caught, so nothing gets a chance to tidy up or to write a summary.
    kill(-pid, SIGKILL);
    int status = 0;
    // Collects the killed process, so that it has ended before the folder is looked at and
    // resumed.
    waitpid(pid, &status, 0);
    // With all eight rows finished there would be nothing to resume and the rest would prove
    // little.
    ASSERT_LT(finished(), 8) << "the batch ended before it was stopped";
    EXPECT_FALSE(fs::exists(fs::path(out) / "summary.csv"));

    // Two jobs here against three in the whole run: the summary may not depend on how many rows
    // run at once.
    const ProgramRun resumed = batch(m, out, " --jobs 2 --resume");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // The number of skipped rows is left out, as it depends on how far the batch got before the
    // signal.
    EXPECT_NE(resumed.err.find("rows are up to date and skipped"), std::string::npos) << resumed.err;
    EXPECT_EQ(readFile(fs::path(out) / "summary.csv"), readFile(dir.path() / "whole" / "summary.csv"));
    // A killed row can leave files under a temporary name; after the resumed run none may remain.
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename().string().find("tarvel-tmp"), std::string::npos) << e.path();

    // Nothing changed since: a second resume runs nothing.
    const ProgramRun again = batch(m, out, " --resume");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("8 rows are up to date and skipped"), std::string::npos) << again.err;
}

// The array job's script runs each task's share of the rows with every path
// and value as given, however a shell would read them unquoted.
TEST(ReportSlurm, TheScriptRunsItsShareWithEveryPathAsGiven) {
    test::TempDir dir;
    // Holds what a shell would act on: blanks, a command substitution, both kinds of quotes,
    // backticks, a semicolon and a backslash. The %A is a pattern that Slurm replaces in file
    // names. If the substitution ran, it would leave a file named pwned.
    const std::string odd = dir.file("a b $(touch pwned) 'q' `x`; \\ %A");
    // A program that writes its arguments one per line.
    const std::string program = dir.file("print args");
    // Stands in for tarvel-report and shows exactly which arguments reached it, one per line, so
    // an argument split at a blank would show as two. Its own path holds a blank as well.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n";
    fs::permissions(program, fs::perms::owner_all);
    BatchOptions b;
    b.rowsPerTask = 3;
    b.partition = "short";
    b.time = "00:30:00";
    b.shared = {"--title", "It's \"$HOME\"", "--spatial"};
    // Seven rows at three a task need three tasks, numbered 0 to 2. Task t starts at row 3t + 1,
    // so task 0 gets 1-3 and task 2 starts at 7 and stops there, as no rows are left.
    const std::string script = sbatchScript(b, program, odd + "/m.csv", odd, 7);
    EXPECT_NE(script.find("#SBATCH --array=0-2\n"), std::string::npos) << script;
    EXPECT_NE(script.find("#SBATCH --partition=short\n"), std::string::npos);
    EXPECT_NE(script.find("#SBATCH --time=00:30:00\n"), std::string::npos);
    std::ofstream(dir.file("job.sh")) << script;
    const struct {
        int task;
        std::string rows;
    } tasks[] = {{0, "1-3"}, {2, "7-7"}};
    for (const auto& t : tasks) {
        // Sets the task number as Slurm would and runs the script with plain sh, so no cluster is
        // needed. The cd makes a stray file land where the last check looks for it.
        const ProgramRun r = run("cd " + shellQuoted(dir.path().string()) +
                                     " && SLURM_ARRAY_TASK_ID=" + std::to_string(t.task) + " sh job.sh",
                                 dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        // The shared options come last and unchanged, with $HOME still spelled out, and each task
        // is told to use one job.
        EXPECT_EQ(r.out, "--batch\n" + odd + "/m.csv\n--rows\n" + t.rows + "\n--out-dir\n" + odd +
                             "\n--jobs\n1\n--title\nIt's \"$HOME\"\n--spatial\n");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST(ReportSlurm, WithoutSbatchTheRunSaysSoAndRunsNothing) {
    test::TempDir dir;
    const std::string field = kSamples + "/field_a.shp";
    std::ofstream(dir.file("m.csv")) << "id,fields,yield\nr1," << field << ";" << field << ",YLD_VOL_DR\n";
    // The PATH holds only the temporary folder, so sbatch is not found even on a machine that has
    // Slurm. The setting applies to this one command, which is started by its path and needs no
    // search.
    const ProgramRun r =
        run("PATH=" + shellQuoted(dir.path().string()) + " " + shellQuoted(kReport) + " --batch " +
                shellQuoted(dir.file("m.csv")) + " --out-dir " + shellQuoted(dir.file("out")) + " --slurm",
            dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(
                  "sbatch was not found: --slurm needs a Slurm cluster; run without it to use this machine."),
              std::string::npos)
        << r.err;
    // The batch may not fall back on this machine by itself: the user asked for a cluster and has
    // to choose to run without it.
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "r1.pdf"));
}

}  // namespace
}  // namespace tarvel::app
