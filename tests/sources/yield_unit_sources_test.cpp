// The unit a task data set gives its yield column, through the programs:
// tarvel-compare's JSON and report, tarvel-clean's report, tarvel-map's
// comparison legends, tarvel-report's settings; --yield-unit over it with a note; --convert-yield from
// it (or from --yield-unit) with the values converted, a value in and the
// converted value out for each command; a conversion without a unit to go
// from, or from one it does not convert, a bad command line (exit 2).
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "harvest_data_set.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"
#include "task_data_writer.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out, err;
};

Ran run(const std::string& cmd, const test::TempDir& dir) {
    const std::string errFile = dir.file("stderr.txt");
    FILE* pipe = popen((cmd + " 2>" + errFile).c_str(), "r");
    Ran r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    r.status = WEXITSTATUS(pclose(pipe));
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

QJsonObject jsonOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The harvest data set's task data (its device presents the yield in kg/ha)
// with both harvest time logs made 12 × 12 positions about 10 m apart, so
// that the statistics and the comparison have a field to work on; log 2's
// yields lie 200 kg/ha above log 1's.
void writeGridDataSet(const fs::path& folder) {
    test::writeHarvestDataSet(folder);
    for (int log = 0; log < 2; ++log) {
        std::vector<test::LogRecord> records;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                const auto k = static_cast<std::uint32_t>(i * 12 + j);
                const std::int32_t yield = 800000 + 1000 * ((i * 7 + j * 3) % 23) + 20000 * log;
                test::LogRecord r{50587250 + 1000 * k,
                                  test::kLogDay,
                                  52.1 + 0.0001 * i,
                                  5.7 + 0.00015 * (i % 2 ? 11 - j : j),
                                  4,
                                  {}};
                // Log 1: yield, moisture, width, speed, work state; log 2:
                // speed, yield, total mass.
                if (log == 0) r.values = {{0, yield}, {1, 175432}, {2, 9500}, {3, 1800}, {4, 1}};
                else r.values = {{0, 1800}, {1, yield}, {2, static_cast<std::int32_t>(k)}};
                records.push_back(r);
            }
        test::writeFile(folder / (log == 0 ? "TLG00001.BIN" : "TLG00002.BIN"),
                        test::timeLogBytes(records, log == 1, log == 1));
    }
}

class YieldUnitSources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        writeGridDataSet(dir->path() / "task");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string task() { return (dir->path() / "task").string(); }
    static test::TempDir* dir;
};
test::TempDir* YieldUnitSources::dir = nullptr;

double number(const QJsonValue& v) { return v.isDouble() ? v.toDouble() : v.toString().trimmed().toDouble(); }

// Factors from the units' definitions: an acre is 4046.8564224 m², a pound
// 0.45359237 kg, a bushel of wheat 27.2155 kg (the test weight given).
constexpr double kAcresPerHa = 10000 / 4046.8564224;
constexpr double kLbPerAc = 0.45359237 * kAcresPerHa, kWheatBuPerAc = 27.2155 * kAcresPerHa;

// The case's extra options, what it must end with, the unit shown and the
// factor between its yields and those read as the task data gives them.
struct UnitCase {
    std::string options;
    int status;
    std::string unit;  // "yieldUnit"; empty: no key
    double factor;
    std::string said;  // on standard error; empty: nothing asked
};

TEST_F(YieldUnitSources, CompareShowsTheSourcesUnitAndConvertsFromIt) {
    const std::string base = std::string(TARVEL_COMPARE_PATH) + " " + task() + ":TLG00001 " + task() +
                             ":TLG00002 --output json --thresholds 0 1e9 ";
    const Ran plain = run(base + "--yield YLD_MASS", *dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const double plainMean = number(jsonOf(plain.out)["boxes"].toObject()["txtAvg(0)"]);
    ASSERT_NEAR(plainMean, 8109.167, 1e-3);
    const UnitCase cases[] = {
        {"--yield YLD_MASS", 0, "kg/ha", 1, ""},
        {"--yield YLD_MASS --yield-unit t/ha", 0, "t/ha", 1,
         "Field 1: the yield unit t/ha given is taken over kg/ha"},
        {"--yield YLD_MASS --yield-unit KG/HA", 0, "kg/ha", 1, ""},
        {"--yield YLD_MASS --convert-yield t/ha", 0, "t/ha", 0.001, ""},
        {"--yield YLD_MASS --convert-yield lb/ac", 0, "lb/ac", 1 / kLbPerAc, ""},
        {"--yield YLD_MASS --convert-yield bu/ac --test-weight 27.2155", 0, "bu/ac", 1 / kWheatBuPerAc, ""},
        {"--yield YLD_MASS --yield-unit t/ha --convert-yield kg/ha", 0, "kg/ha", 1000, ""},
        {"--yield YLD_MASS --convert-yield bu/ac", 2, "", 0, "needs --test-weight"},
        {"--yield MOISTURE --convert-yield t/ha", 2, "", 0,
         "Field 1: --convert-yield converts kg/ha, t/ha, bu/ac, lb/ac or mg/m², not %, the unit the source "
         "gives MOISTURE"},
        {"--yield WORK_STATE --convert-yield t/ha", 2, "", 0,
         "--convert-yield needs --yield-unit: the unit the yields are in (the source of WORK_STATE gives "
         "none)"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.options);
        const Ran r = run(base + c.options, *dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.said.empty()) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty()) << r.out;
            continue;
        }
        const QJsonObject j = jsonOf(r.out);
        EXPECT_EQ(j["yieldUnit"].toString().toStdString(), c.unit);
        // The window's single precision and its seven digits.
        EXPECT_NEAR(number(j["boxes"].toObject()["txtAvg(0)"]) / (plainMean * c.factor), 1, 1e-4);
    }
    // The report names the unit too.
    const Ran report = run(std::string(TARVEL_COMPARE_PATH) + " " + task() + ":TLG00001 " + task() +
                               ":TLG00002 --yield YLD_MASS",
                           *dir);
    EXPECT_NE(report.out.find("\n  Yield unit: kg/ha\n"), std::string::npos) << report.out;
}

TEST_F(YieldUnitSources, CleanWritesTheYieldsInTheUnitConvertedTo) {
    GDALAllRegister();
    const auto clean = [&](const std::string& name, const std::string& options) {
        return run(std::string(TARVEL_CLEAN_PATH) + " " + task() + " " + dir->file(name + ".gpkg") +
                       " --yield YLD_MASS --report " + dir->file(name + ".json") + " " + options,
                   *dir);
    };
    const auto cleanedYields = [&](const std::string& name) {
        map::Shapefile out;
        EXPECT_TRUE(out.Open(dir->file(name + ".gpkg"))) << name;
        for (int c = 0; c < out.NumFields(); ++c)
            if (out.FieldByIndex(c)->name == "TV_YIELD") return out.NumericCells(c).values;
        ADD_FAILURE() << name << " has no TV_YIELD";
        return std::vector<double>{};
    };
    const Ran plain = clean("plain", "");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const QJsonObject plainReport = jsonOf(fileText(dir->file("plain.json")));
    EXPECT_EQ(plainReport["yieldUnit"].toString().toStdString(), "kg/ha");
    EXPECT_FALSE(plainReport.contains("yieldConvertedFrom"));
    const double plainMean = plainReport["before"].toObject()["mean"].toDouble();
    const std::vector<double> plainYields = cleanedYields("plain");
    ASSERT_FALSE(plainYields.empty());

    const UnitCase cases[] = {
        {"--convert-yield t/ha", 0, "t/ha", 0.001,
         "TV_YIELD and the report's yields are YLD_MASS converted from kg/ha to t/ha"},
        {"--convert-yield lb/ac", 0, "lb/ac", 1 / kLbPerAc, ""},
        {"--convert-yield bu/ac --test-weight 27.2155", 0, "bu/ac", 1 / kWheatBuPerAc, ""},
        {"--yield-unit t/ha --convert-yield kg/ha", 0, "kg/ha", 1000,
         "the yield unit t/ha given is taken over kg/ha"},
        {"--yield-unit bu/ac --convert-yield t/ha --test-weight 27.2155", 0, "t/ha", kWheatBuPerAc / 1000,
         ""},
        {"--convert-yield bu/ac", 2, "", 0, "needs --test-weight"},
        {"--yield-unit mm³/m² --convert-yield t/ha", 2, "", 0, "not --yield-unit \"mm³/m²\""},
        {"--convert-yield t/acre", 2, "", 0,
         "--convert-yield takes kg/ha, t/ha, bu/ac or lb/ac, not \"t/acre\""},
    };
    int k = 0;
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string name = "converted" + std::to_string(k++);
        const Ran r = clean(name, c.options);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.said.empty()) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(dir->file(name + ".gpkg")));
            continue;
        }
        const QJsonObject j = jsonOf(fileText(dir->file(name + ".json")));
        EXPECT_EQ(j["yieldUnit"].toString().toStdString(), c.unit);
        EXPECT_NEAR(j["yieldFactor"].toDouble() / c.factor, 1, 1e-6);
        EXPECT_NEAR(j["before"].toObject()["mean"].toDouble() / (plainMean * c.factor), 1, 1e-3);
        // Each corrected yield converted (the delay found is the same). Which
        // records are kept may differ where a record's departure from its
        // neighbours lies on a limit: the grid's yields repeat exactly.
        EXPECT_EQ(j["flow_delay_s"].toDouble(), plainReport["flow_delay_s"].toDouble());
        const std::vector<double> yields = cleanedYields(name);
        ASSERT_EQ(yields.size(), plainYields.size());
        for (std::size_t i = 0; i < yields.size(); ++i)
            if (std::isfinite(plainYields[i])) {
                EXPECT_NEAR(yields[i], plainYields[i] * c.factor, 1e-6 * plainYields[i]) << i;
            }
    }
    // A GeoPackage's yield column has no unit of its own.
    const Ran shapefile = run(std::string(TARVEL_CLEAN_PATH) + " " + dir->file("plain.gpkg") + " " +
                                  dir->file("again.gpkg") + " --yield YLD_MASS --convert-yield t/ha",
                              *dir);
    EXPECT_EQ(shapefile.status, 2);
    EXPECT_NE(
        shapefile.err.find("--convert-yield needs --yield-unit: the unit the yields are in (the source of "
                           "YLD_MASS gives none)."),
        std::string::npos)
        << shapefile.err;
}

TEST_F(YieldUnitSources, MapLegendsInTheSourcesUnitOrTheOneConvertedTo) {
    const std::string base = std::string(TARVEL_MAP_PATH) + " --add " + task() + ":TLG00001 --add " + task() +
                             ":TLG00002 --method IDW2 ";
    const UnitCase cases[] = {
        {"", 0, "kg/ha", 1, ""},
        {"--yield-unit t/ha", 0, "t/ha", 1, "--compare: the yield unit t/ha given is taken over kg/ha"},
        {"--convert-yield t/ha", 0, "t/ha", 0.001, ""},
        {"--convert-yield bu/ac --test-weight 27.2155", 0, "bu/ac", 1 / kWheatBuPerAc, ""},
        {"--yield-unit t/ha --convert-yield kg/ha", 0, "kg/ha", 1000, ""},
        {"--convert-yield bu/ac", 2, "", 0, "needs --test-weight"},
        {"--compare-columns WORK_STATE --convert-yield t/ha", 2, "", 0,
         "--compare: --convert-yield needs --yield-unit"},
        {"--convert-yield t/acre", 2, "", 0, "bad value \"t/acre\" for --convert-yield"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.options);
        const Ran r = run(base + c.options + " --compare 2 1 --state -", *dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.said.empty()) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        if (c.status != 0) continue;
        const QJsonObject state = jsonOf(r.out);
        // Log 2 lies 200 kg/ha above log 1 everywhere.
        EXPECT_NEAR(state["comparison"].toObject()["mean"].toDouble() / (200 * c.factor), 1, 1e-6);
        const QJsonArray rows =
            state["layers"].toArray()[2].toObject()["grid"].toObject()["legend"].toArray();
        ASSERT_EQ(rows.size(), 6);
        const std::string low = rows[0].toObject()["text"].toString().toStdString();
        EXPECT_EQ(low.substr(low.size() - c.unit.size() - 1), " " + c.unit) << low;
    }
}

TEST_F(YieldUnitSources, ReportShowsTheSourcesUnitUnlessOneIsGiven) {
    const std::string base = std::string(TARVEL_REPORT_PATH) + " " + task() + ":TLG00001 " + task() +
                             ":TLG00002 --yield YLD_MASS --pdf " + dir->file("report.pdf") + " --json " +
                             dir->file("report.json");
    const std::pair<std::string, std::string> cases[] = {{"", "kg/ha"}, {" --yield-unit t/ha", "t/ha"}};
    for (const auto& [options, unit] : cases) {
        SCOPED_TRACE(options);
        const Ran r = run(base + options, *dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject j = jsonOf(fileText(dir->file("report.json")));
        EXPECT_EQ(j["settings"].toObject()["yield_unit"].toString().toStdString(), unit);
    }
}

}  // namespace
}  // namespace tarvel
