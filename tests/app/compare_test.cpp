/*
 * Checks tarvel-compare from its command line to its printed output. Most tests parse arguments,
 * run the comparison on a form held in memory, then inspect the form's controls, the notes and the
 * text of the three writers; others start the built program to see its exit status and its two
 * streams. The fixture writes two small generated shapefiles for each test, with the columns YLD,
 * ELEV and SPEED in that order, and many expected indexes and messages depend on that order. The
 * last test ties the start script's options to the statistics window.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/compare_options.h"
#include "app/compare_output.h"
#include "app/compare_run.h"
#include "forms/stats_form/yield_unit.h"
#include "forms/analysis/analysis_events.h"
#include "forms/stats_form/result_boxes.h"
#include "app/terminal_text.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

ParsedCommandLine parse(std::vector<std::string> args) { return parseCommandLine(args); }

TEST(CommandLine, DefaultsForFieldTwoFollowFieldOne) {
    // Only the yield is given a second name, so Field 2's regressor and constraint must be copied
    // from Field 1 while its yield is not. Limits stay text, as typed.
    const auto r = parse({"a.shp", "b.shp", "--yield", "YLD", "--regressor", "ELEV", "--constraint", "SPEED",
                          "--yield2", "Y2", "--limits", "2", "7", "--output", "json"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.yield[1], "Y2");
    EXPECT_EQ(*r.options.regressor[1], "ELEV");
    EXPECT_EQ(*r.options.constraint[1], "SPEED");
    EXPECT_EQ(*r.options.limits[0], "2");
    EXPECT_EQ(*r.options.limits[1], "7");
    EXPECT_EQ(r.options.output, OutputKind::Json);
}

TEST(CommandLine, BadCommandLinesAreRefused) {
    // Each case breaks one rule and must be refused before a file is opened: neither a.shp nor
    // b.shp exists here. The last one names a regressor for Field 2 alone, and a default runs only
    // from Field 1 to Field 2.
    const std::vector<std::vector<std::string>> bad = {
        {"a.shp", "--yield", "Y"},                            // one field
        {"a.shp", "b.shp"},                                   // no yield
        {"a.shp", "b.shp", "--yield"},                        // value missing
        {"a.shp", "b.shp", "--yield", "Y", "--limits", "1"},  // two values needed
        {"a.shp", "b.shp", "--yield", "Y", "--robust"},       // robust without regressor
        {"a.shp", "b.shp", "--yield", "Y", "--output", "xml"},
        {"a.shp", "b.shp", "--yield", "Y", "--colour", "red"},
        {"a.shp", "b.shp", "--yield", "Y", "--regressor2", "E"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parse(args).error.empty()) << args.back();
    // Help is accepted without the two files and the yield that are otherwise required.
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(CommandLine, OptionsThatDoNothingAreWarnedOfAndKept) {
    const std::vector<std::string> base = {"a.shp", "b.shp", "--yield", "Y"};
    // Ten iterations is the floor: "10" passes in silence, while 0, -5 and text that is no number
    // are read as 10 with a warning. The warnings follow a fixed order and not that of the
    // arguments, as the case with --scale-x2 before --scale-x shows.
    const struct {
        std::vector<std::string> extra;
        std::vector<std::string> warnings;
    } cases[] = {
        {{}, {}},
        {{"--limits", "2", "7"},
         {"--limits is ignored without --constraint: the limits belong to \"Confine to Range\""}},
        {{"--limits", "2", "7", "--constraint", "S"}, {}},
        {{"--iterations", "30"},
         {"--iterations is ignored without --robust: only the reweighted fit iterates"}},
        {{"--iterations", "30", "--regressor", "E"},
         {"--iterations is ignored without --robust: only the reweighted fit iterates"}},
        {{"--iterations", "30", "--regressor", "E", "--robust"}, {}},
        {{"--iterations", "10", "--regressor", "E", "--robust"}, {}},
        {{"--iterations", "0", "--regressor", "E", "--robust"},
         {"--iterations \"0\" is read as 10, the fewest iterations the robust fit makes"}},
        {{"--iterations", "-5", "--regressor", "E", "--robust"},
         {"--iterations \"-5\" is read as 10, the fewest iterations the robust fit makes"}},
        {{"--iterations", "abc", "--regressor", "E", "--robust"},
         {"--iterations \"abc\" is read as 10, the fewest iterations the robust fit makes"}},
        {{"--scale-x", "2"}, {"--scale-x is ignored without --regressor"}},
        {{"--scale-x2", "2", "--scale-x", "3"},
         {"--scale-x is ignored without --regressor", "--scale-x2 is ignored without --regressor"}},
        {{"--scale-x", "2", "--regressor", "E"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = parseCommandLine(args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.warnings, c.warnings) << args.back();
    }
    // The options stay set: the run uses them as the window would.
    EXPECT_EQ(*parse({"a.shp", "b.shp", "--yield", "Y", "--limits", "2", "7"}).options.limits[1], "7");
}

TEST(CommandLine, HelpSaysHowAColumnIsLookedUp) {
    EXPECT_NE(usageText().find("looked up as a column name first"), std::string::npos);
    EXPECT_NE(usageText().find("as a 0-based column index second"), std::string::npos);
}

class Compare : public ::testing::Test {
protected:
    test::TempShapefiles files;
    std::string a, b;

    // The data are made by arithmetic, so each run gets the same tables. Elevation runs from 300
    // to 309.9, and yield falls with it by 3 a unit in Field 1 and by 2 in Field 2, plus a scatter
    // centred on 0. For i = 1, e is 303.7 and the first yield is 200 - 11.1 + 12 - 20 = 180.9.
    void SetUp() override {
        std::vector<double> y1, e1, s1, y2, e2, s2;
        for (int i = 0; i < 300; ++i) {
            const double e = 300 + (i * 37 % 100) / 10.0;
            y1.push_back(200 - 3 * (e - 300) + (i * 53 % 41) - 20);
            e1.push_back(e);
            // A few speeds lie outside the limits 2 to 7 that the tests use: 1.0 at every 50th
            // record here (6 of 300), and 9.0 at every 40th in the second field (8 of 300).
            s1.push_back(i % 50 == 0 ? 1.0 : 5.0);
            y2.push_back(180 - 2 * (e - 300) + (i * 29 % 37) - 18);
            e2.push_back(e + 1);
            s2.push_back(i % 40 == 0 ? 9.0 : 4.5);
        }
        a = files.write("a", test::tableOf({{"YLD", y1}, {"ELEV", e1}, {"SPEED", s1}}));
        b = files.write("b", test::tableOf({{"YLD", y2}, {"ELEV", e2}, {"SPEED", s2}}));
    }

    // The declaration order matters: the form uses the dialogs, so they have to outlive it.
    struct Result {
        form_kit::ScriptedDialogs dialogs;
        std::unique_ptr<stats_form::StatsForm> form;
        CompareOutcome outcome;
    };
    std::unique_ptr<Result> run(std::vector<std::string> extra, bool pointPictures = true) {
        std::vector<std::string> args{a, b};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto cl = parseCommandLine(args);
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        auto r = std::make_unique<Result>();
        r->form = std::make_unique<stats_form::StatsForm>(r->dialogs);
        // Set before runCompare, because the pictures are drawn during the run.
        r->form->drawPointPictures = pointPictures;
        r->outcome = runCompare(cl.options, *r->form, r->dialogs);
        return r;
    }
};

TEST_F(Compare, ColumnsByNameAnyCaseOrByIndex) {
    // One column for each way of naming it: "yld" and "Speed" match names in another letter case,
    // and "1" matches no name, so it is taken as the index of ELEV.
    auto r = run({"--yield", "yld", "--regressor", "1", "--constraint", "Speed"});
    EXPECT_EQ(r->form->cmbSource.listIndex, 0);
    EXPECT_EQ(r->form->cmbRegress2.listIndex, 1);
    EXPECT_EQ(r->form->cmbRange.listIndex, 2);
    // Naming a regressor and a constraint also ticks the check boxes that switch those parts of
    // the calculation on.
    EXPECT_TRUE(r->form->chkPlotGraphs.checked());
    EXPECT_TRUE(r->form->chkLimits.checked());
    EXPECT_FALSE(r->outcome.endedWithMessage) << r->outcome.lastMessage;
}

TEST_F(Compare, ColumnNamesMatchWithoutRegardToTheCaseOfAnyLetter) {
    std::vector<double> y, e;
    for (int i = 0; i < 50; ++i) {
        y.push_back(100 + i % 7 * 3 + i % 3);
        e.push_back(300 + i % 11);
    }
    // The regressor stands before the yield, so the indexes 1 and 0 below cannot come from the
    // order of the options. In UTF-8 the capital and small letter differ in their second byte, 96
    // against B6, which folding ASCII letters alone would leave unequal.
    const std::string german =
        files.write("german", test::tableOf({{"H\xC3\x96HE", e}, {"ERTRAG\xC3\x96", y}}));
    const auto cl =
        parseCommandLine({german, german, "--yield", "ertrag\xC3\xB6", "--regressor", "h\xC3\xB6he"});
    ASSERT_TRUE(cl.error.empty());
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    const CompareOutcome out = runCompare(cl.options, f, dialogs);
    EXPECT_TRUE(out.notes.empty()) << out.notes.front();
    EXPECT_EQ(f.cmbSource.listIndex, 1);
    EXPECT_EQ(f.cmbRegress2.listIndex, 0);
    EXPECT_FALSE(out.endedWithMessage) << out.lastMessage;
    EXPECT_EQ(f.txtNum[0].text, "50");
}

TEST_F(Compare, OfColumnsWithTheSameNameTheFirstIsUsedAndSaidSo) {
    // The table's third field renamed YLD, as another program may write it.
    const std::string dbf = a.substr(0, a.size() - 4) + ".dbf";
    // Opened for both reading and writing so that the table is changed in place; opening for
    // output alone would empty it.
    std::fstream table(dbf, std::ios::in | std::ios::out | std::ios::binary);
    // A DBF header has 32 bytes and then 32 for each field, so the third field's entry starts at
    // byte 96, with its name in the first 11 bytes.
    table.seekp(32 + 2 * 32);
    // Writes all 11 bytes of the name, three letters and eight zeros, so nothing of SPEED is left
    // behind. The length is given because the text contains zeros.
    table.write("YLD\0\0\0\0\0\0\0\0", 11);
    // Closing flushes the change to disk before the run opens the table.
    table.close();
    auto r = run({"--yield", "yld"});
    EXPECT_EQ(r->form->cmbSource.listIndex, 0);
    // One note, not two: the second file still has distinct names.
    ASSERT_EQ(r->outcome.notes.size(), 1u);
    EXPECT_EQ(r->outcome.notes[0],
              "Field 1: the yield column \"yld\" names the columns 0 - YLD and 2 - YLD; the first, 0 - YLD, "
              "is used");
    EXPECT_FALSE(r->outcome.endedWithMessage) << r->outcome.lastMessage;
}

TEST_F(Compare, AnUnknownColumnLeavesTheListUnchosen) {
    // Field 1 has a usable column and Field 2 does not, so the run gets through the first field
    // before it stops. The message is the window's own, double blank included, and the note
    // carries the name that was not found.
    auto r = run({"--yield", "YLD", "--yield2", "BUSHELS"});
    EXPECT_TRUE(r->outcome.endedWithMessage);
    EXPECT_EQ(r->outcome.lastMessage, "Specify  Source Column");
    ASSERT_EQ(r->outcome.notes.size(), 1u);
    EXPECT_NE(r->outcome.notes[0].find("BUSHELS"), std::string::npos);
    EXPECT_FALSE(r->form->txtNum[0].text.empty());  // Field 1 was done
}

TEST_F(Compare, ThresholdsGivenAreInForce) {
    auto r = run({"--yield", "YLD", "--thresholds", "150", "230"});
    EXPECT_EQ(r->form->txtLthresh.text, "150");
    EXPECT_EQ(r->form->txtHistMin.text, " 150");  // the lower threshold clips the common range
}

TEST_F(Compare, ResetThresholdsPressesTheButtonAfterTheRun) {
    auto r = run({"--yield", "YLD", "--reset-thresholds", "0"});
    ASSERT_FALSE(r->outcome.endedWithMessage) << r->outcome.lastMessage;
    // A number the program writes into the box begins with a blank, unlike the default text 99999,
    // so this shows that the reset filled it.
    EXPECT_EQ(r->form->txtUThresh.text.front(), ' ');
    EXPECT_NE(r->form->txtUThresh.text, "99999");
}

TEST_F(Compare, BoxesOutputListsEveryBoxThenTheMessage) {
    auto r = run({"--yield", "YLD", "--regressor", "ELEV", "--robust"});
    std::ostringstream out;
    writeBoxes(out, *r->form, std::nullopt);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line for each box, so adding or dropping a box changes this number. A run without a
    // message ends with the upper threshold; with one, the message gets a line of its own.
    ASSERT_EQ(lines.size(), 82u);
    EXPECT_EQ(lines[0].rfind("txtNum(0)\t300", 0), 0u);
    EXPECT_EQ(lines[16].rfind("txtStDev(0)\t", 0), 0u);
    EXPECT_EQ(lines.back(), "txtUThresh\t99999");
    std::ostringstream withMessage;
    writeBoxes(withMessage, *r->form, std::string("Specify  Source Column"));
    EXPECT_NE(withMessage.str().find("\nmessage\tSpecify  Source Column\n"), std::string::npos);
}

// The command draws no picture of the points (it shows none): every box, the
// JSON and the report are those of a run that draws them, also when the
// thresholds are reset after it (the run again, its regressor read again).
TEST_F(Compare, WithoutPointPicturesEveryOutputIsTheSame) {
    // The cases widen step by step: yield alone, a robust regression, a constraint, all of these
    // with a reset, and last a column used as both regressor and constraint. The last limits, 0 to
    // 10, take in each speed the fixture writes.
    const std::vector<std::vector<std::string>> cases = {
        {"--yield", "YLD"},
        {"--yield", "YLD", "--regressor", "ELEV", "--robust"},
        {"--yield", "YLD", "--regressor", "ELEV", "--constraint", "SPEED", "--limits", "2", "7"},
        {"--yield", "YLD", "--regressor", "ELEV", "--robust", "--constraint", "SPEED", "--limits", "2", "7",
         "--reset-thresholds", "0.05"},
        {"--yield", "YLD", "--regressor", "SPEED", "--constraint", "SPEED", "--limits", "0", "10"},
    };
    for (const auto& args : cases) {
        const std::string what = args.back();
        auto drawn = run(args, true), bare = run(args, false);
        ASSERT_FALSE(drawn->outcome.endedWithMessage) << what << ": " << drawn->outcome.lastMessage;
        std::ostringstream boxes[2], json[2], report[2];
        int k = 0;
        // Index 0 holds the outputs of the run with pictures and index 1 those without, following
        // the order of this list.
        for (const auto* r : {drawn.get(), bare.get()}) {
            writeBoxes(boxes[k], *r->form, std::nullopt);
            writeJson(json[k], *r->form, std::nullopt);
            writeReport(report[k], *r->form, std::nullopt);
            ++k;
        }
        EXPECT_EQ(boxes[0].str(), boxes[1].str()) << what;
        EXPECT_EQ(json[0].str(), json[1].str()) << what;
        EXPECT_EQ(report[0].str(), report[1].str()) << what;
        EXPECT_EQ(bare->outcome.notes, drawn->outcome.notes) << what;
        for (int field = 0; field < 2; ++field) {
            // Shows that the switch took effect; were both runs to draw, or neither, the equal
            // outputs above would prove nothing. The map layer goes with the points, while the
            // histogram is drawn in both.
            EXPECT_FALSE(drawn->form->picLine[field].pointRuns().empty()) << what;
            EXPECT_TRUE(bare->form->picLine[field].pointRuns().empty()) << what;
            EXPECT_EQ(drawn->form->Fmap[field].NumLayers(), 1) << what;
            EXPECT_EQ(bare->form->Fmap[field].NumLayers(), 0) << what;
            EXPECT_EQ(bare->form->picHist[field].commands().size(),
                      drawn->form->picHist[field].commands().size())
                << what;
        }
    }
}

TEST_F(Compare, JsonOutputEscapesAndNamesTheMessage) {
    auto r = run({"--yield", "YLD"});
    // The text is put into the box after the run, since no threshold would hold a quote and a
    // backslash. In the JSON each of them gets a backslash in front.
    r->form->txtLthresh.text = "a \"quoted\"\\ text";
    std::ostringstream out;
    writeJson(out, *r->form, std::nullopt);
    EXPECT_NE(out.str().find("\"txtLthresh\": \"a \\\"quoted\\\"\\\\ text\""), std::string::npos);
    EXPECT_NE(out.str().find("\"message\": null}"), std::string::npos);
    std::ostringstream odd;
    // The byte FF cannot occur in UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD, while
    // the accented letter before it passes unchanged.
    writeJson(odd, *r->form, std::string("caf\xC3\xA9 \xFF"));  // valid UTF-8, then a stray byte
    EXPECT_NE(odd.str().find("\"message\": \"caf\xC3\xA9 \xEF\xBF\xBD\"}"), std::string::npos) << odd.str();
}

TEST(CommandLine, YieldConversionNeedsUnitsItKnowsAndATestWeightForBushels) {
    const std::vector<std::string> base = {"a.shp", "b.shp", "--yield", "Y"};
    // The factors follow from the units. A pound per acre is 0.453592 kg on 0.404686 ha, or
    // 1.12085 kg/ha. A bushel of 27.2155 kg per acre is about 67.25 kg/ha, or 0.06725 t/ha, and
    // without that weight a bushel cannot be converted.
    const struct {
        std::vector<std::string> extra;
        std::string error;  // empty: taken
        double factor;
    } cases[] = {
        {{"--yield-unit", "bu/ac"}, "", 1.0},
        {{"--yield-unit", "Tonnes"}, "", 1.0},  // any text names a unit to show
        {{"--yield-unit", "t/ha", "--convert-yield", "kg/ha"}, "", 1000.0},
        {{"--yield-unit", "lb/ac", "--convert-yield", "KG/HA"}, "", 1.12085},
        {{"--yield-unit", "bu/ac", "--convert-yield", "t/ha", "--test-weight", "27.2155"}, "", 0.0672518},
        // Without --yield-unit the factor waits for the source's unit (the
        // run's case below); a unit it does not convert to is still refused.
        {{"--convert-yield", "t/ha"}, "", 1.0},
        {{"--convert-yield", "t/acre"}, "--convert-yield takes kg/ha", 0},
        {{"--yield-unit", "bu/ac", "--convert-yield", "t/ha"}, "needs --test-weight", 0},
        {{"--yield-unit", "t/ha", "--convert-yield", "bu/ha"}, "--convert-yield takes kg/ha", 0},
        {{"--yield-unit", "Tonnes", "--convert-yield", "t/ha"}, "not --yield-unit \"Tonnes\"", 0},
        {{"--yield-unit", "bu/ac", "--convert-yield", "t/ha", "--test-weight", "0"},
         "--test-weight takes",
         0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = parseCommandLine(args);
        if (c.error.empty()) {
            ASSERT_TRUE(r.error.empty()) << r.error;
            // The ratio is compared with 1, so a factor of 0.067 and one of 1000 are held to the
            // same relative precision. Refused cases carry the factor 0 and never reach this
            // division.
            EXPECT_NEAR(r.options.yieldFactor / c.factor, 1.0, 2e-5) << c.extra.back();
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.extra.back() << ": " << r.error;
        }
    }
}

TEST_F(Compare, AConvertedYieldIsScaledAsItIsReadAndItsUnitShown) {
    // The thresholds are in the unit converted to: the default upper one
    // (99999) would cut the kilograms.
    auto plain = run({"--yield", "YLD", "--scale-y2", "2"});
    auto converted = run({"--yield", "YLD", "--scale-y2", "2", "--yield-unit", "t/ha", "--convert-yield",
                          "kg/ha", "--thresholds", "0", "1e9"});
    ASSERT_FALSE(converted->outcome.endedWithMessage) << converted->outcome.lastMessage;
    // The conversion is multiplied into the scale factors: 1000 times the default 1 for Field 1,
    // and 1000 times the given 2 for Field 2.
    EXPECT_EQ(converted->form->txtScaleY.text, "1000");
    EXPECT_EQ(converted->form->txtScaleY2.text, "2000");
    // Both runs scale Field 2 by 2, so the ratio of the means is 1000 in both fields. The
    // tolerance is the plain mean itself, a thousandth of the converted one: a mean of 185 must
    // become 185000, give or take 185.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(std::stod(converted->form->txtAvg[i].text), 1000 * std::stod(plain->form->txtAvg[i].text),
                    std::stod(plain->form->txtAvg[i].text))
            << "field " << i;
    // An equal count shows that the raised upper threshold cut no converted yield.
    EXPECT_EQ(converted->form->txtNum[0].text, plain->form->txtNum[0].text);

    // The unit is in the JSON and the report only where it is known.
    std::ostringstream json, jsonWithout, report, reportWithout;
    // The writers learn the unit from their last argument, not from the form; left out, no unit is
    // printed.
    writeJson(json, *converted->form, std::nullopt, "kg/ha");
    writeJson(jsonWithout, *plain->form, std::nullopt);
    writeReport(report, *converted->form, std::nullopt, "kg/ha");
    writeReport(reportWithout, *plain->form, std::nullopt);
    EXPECT_NE(json.str().find(", \"yieldUnit\": \"kg/ha\", \"message\": null}"), std::string::npos)
        << json.str();
    EXPECT_EQ(jsonWithout.str().find("yieldUnit"), std::string::npos);
    EXPECT_NE(report.str().find("\n  Yield unit: kg/ha\n"), std::string::npos) << report.str();
    EXPECT_EQ(reportWithout.str().find("Yield unit"), std::string::npos);
    // The window's unit boxes hold the unit converted to.
    EXPECT_EQ(stats_form::comparisonYieldUnit(*converted->form), "kg/ha");
    EXPECT_EQ(stats_form::comparisonYieldUnit(*plain->form), "");

    // A shapefile's column gives no unit: converting without --yield-unit
    // stops before the run with the command line's message.
    auto unknown = run({"--yield", "YLD", "--convert-yield", "kg/ha"});
    // Asserted first because the text is read through it on the next line.
    ASSERT_TRUE(unknown->outcome.conversionProblem);
    EXPECT_NE(unknown->outcome.conversionProblem->find("Field 1: --convert-yield needs --yield-unit"),
              std::string::npos)
        << *unknown->outcome.conversionProblem;
    // An empty count shows that the run stopped before Field 1 was calculated.
    EXPECT_TRUE(unknown->form->txtNum[0].text.empty());
}

TEST(TerminalText, ControlCharactersBecomeVisibleEscapes) {
    // Each byte of a control character becomes \x and two small hex digits. The zero byte needs
    // the length 7, or the string would end at it. The "31m" stands in a literal of its own
    // because its digits would otherwise be read as part of the escape before it. C2 9B is a
    // control character of two bytes, while C2 A0, the no-break space, lies just past that range.
    const std::pair<std::string, std::string> cases[] = {
        {"plain 12.5", "plain 12.5"},
        {"a\x1b[31mred", "a\\x1b[31mred"},
        {"tab\there\n", "tab\\x09here\\x0a"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"caf\xC3\xA9 \xC2\xA0", "caf\xC3\xA9 \xC2\xA0"},  // letters and a no-break space stay
        {"csi\xC2\x9B"
         "31m",
         "csi\\xc2\\x9b31m"},  // a C1 control does not
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(visibleText(text), shown) << shown;
}

// The program itself: exit status and streams.
std::pair<int, std::string> runProgram(const std::string& args) {
    // The arguments are pasted into a shell command, so paths must need no quoting. Standard error
    // is dropped, and a test that needs it redirects it to a file itself.
    const std::string cmd = std::string(TARVEL_COMPARE_PATH) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

// Overwrites cell (record, 0) of a table the fixture wrote (24-byte real columns).
void patchFirstColumn(const std::string& shp, long record, const std::string& text) {
    // Swaps the four characters of ".shp" for the table's extension.
    const std::string dbf = shp.substr(0, shp.size() - 4) + ".dbf";
    std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), sizeof h);
    // Bytes 8 and 9 of a DBF header hold its length and bytes 10 and 11 that of a record, low byte
    // first. Three columns of 24 bytes and the deletion mark make a record of 73 bytes.
    const long headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
    // The 1 skips the deletion mark at the start of a record. With a header of 129 bytes and
    // records of 73, record 2's first cell starts at 129 + 146 + 1 = 276. Moving the position is
    // also what allows a write after the read on the same stream.
    f.seekp(headerLength + record * recordLength + 1);
    // Pads on the left to the full 24 bytes, so nothing of the old number remains. The text may
    // not be longer than 24, as the unsigned subtraction would wrap around.
    const std::string cell = std::string(24 - text.size(), ' ') + text;
    f.write(cell.data(), static_cast<std::streamsize>(cell.size()));
}

TEST_F(Compare, ControlCharactersFromAFileReachNoTerminalRaw) {
    // Puts a terminal's colour sequence, which starts with the escape byte 1B, where a yield
    // should be. Records count from 0, so this is the shape 2 the message names.
    patchFirstColumn(a, 2, "\x1b[31mred");
    for (const char* output : {"boxes", "report"}) {
        // Standard error goes to a file so that the two streams can be checked apart.
        const std::string err = files.dir().string() + "/err.txt";
        const std::string cmd = std::string(TARVEL_COMPARE_PATH) + " " + a + " " + b +
                                " --yield YLD --output " + output + " 2>" + err;
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        std::array<char, 4096> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
        EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
        std::ifstream in(err);
        const std::string errText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Both streams must show the same message with the escape byte spelled out as text; the
        // checks after it make sure that the raw byte is in neither.
        const std::string shown =
            "Field 1: column 0 - YLD holds \"\\x1b[31mred\" at shape 2, which is not a number.";
        EXPECT_NE(out.find(shown), std::string::npos) << output << ": " << out;
        EXPECT_NE(errText.find("tarvel-compare: message: " + shown + "\n"), std::string::npos) << errText;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << output;
        EXPECT_EQ(errText.find('\x1b'), std::string::npos) << output;
    }
}

TEST_F(Compare, AWarnedOptionKeepsTheRunAndItsExitStatus) {
    const std::string err = files.dir().string() + "/warn.txt";
    // Standard output is discarded and standard error kept, as the warning belongs there alone.
    const std::string cmd = std::string(TARVEL_COMPARE_PATH) + " " + a + " " + b +
                            " --yield YLD --limits 2 7 --output boxes >/dev/null 2>" + err;
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    std::ifstream in(err);
    const std::string errText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The whole of standard error is compared, so the warning must come once and with nothing
    // beside it.
    EXPECT_EQ(errText,
              "tarvel-compare: warning: --limits is ignored without --constraint: the limits belong to "
              "\"Confine to Range\"\n");
}

TEST_F(Compare, ProgramExitStatus) {
    // The statuses are 0 for a finished run or for help, 1 for a run ended by a message, such as
    // an unknown column or a file that cannot be opened, and 2 for a bad command line.
    EXPECT_EQ(runProgram(a + " " + b + " --yield YLD --output boxes").first, 0);
    const auto [code, out] = runProgram(a + " " + b + " --yield NOPE --output boxes");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("message\tSpecify  Source Column"), std::string::npos);
    EXPECT_EQ(runProgram(a + " --yield YLD").first, 2);
    EXPECT_EQ(runProgram("--help").first, 0);
    const auto [badFile, report] = runProgram(a + " /nonexistent/x.shp --yield YLD");
    EXPECT_EQ(badFile, 1);
    EXPECT_NE(report.find("\nMessage: Field 2: "), std::string::npos) << report;
}

// A run that ends with a message reports the settings and the message, the
// one that names the cause (a misspelt column with the file's columns and the
// nearest name); boxes and JSON keep every box and the window's message.
TEST_F(Compare, ARunEndedByAMessageReportsTheSettingsAndTheCause) {
    // The first two names are one letter too long and get a suggestion; KMH is too far from all
    // three columns and gets none. A column given for Field 1 alone shows up for both fields in
    // the settings.
    const struct {
        std::string args, settings, message;
    } cases[] = {
        {"--yield YLDD", "  Yield Column YLDD / YLDD   Scale Factor 1.0 / 1.0\n",
         "no column YLDD in a.shp; did you mean YLD? Columns: YLD, ELEV, SPEED"},
        {"--yield YLD --regressor ELEVV --robust",
         "  Regressor Column ELEVV / ELEVV   Scale Factor 1.0 / 1.0\n"
         "  Reweighted Least Squares Analysis, Number of Iterations 20\n",
         "no column ELEVV in a.shp; did you mean ELEV? Columns: YLD, ELEV, SPEED"},
        {"--yield YLD --constraint KMH --limits 2 7",
         "  Confine to Range: KMH / KMH, Lower Limit 2, Upper Limit 7\n",
         "no column KMH in a.shp; Columns: YLD, ELEV, SPEED"},
    };
    for (const auto& c : cases) {
        const auto [status, report] = runProgram(a + " " + b + " " + c.args);
        EXPECT_EQ(status, 1) << c.args;
        EXPECT_NE(report.find(c.settings), std::string::npos) << report;
        // The message has to follow the thresholds directly, with one blank line between, so no
        // result can stand between the settings and the cause.
        EXPECT_NE(report.find("  Lower Threshold 0   Upper Threshold 99999\n\nMessage: " + c.message + "\n"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("Means"), std::string::npos) << report;
        const auto [boxesStatus, boxes] = runProgram(a + " " + b + " " + c.args + " --output boxes");
        EXPECT_EQ(boxesStatus, 1);
        EXPECT_EQ(boxes.rfind("txtNum(0)\t", 0), 0u);
        EXPECT_EQ(boxes.find(c.message), std::string::npos) << "the boxes keep the window's message";
    }
}

// scripts/start.sh prints a comparison and opens the window with the same
// choices: both commands take one list of options, and the window's controls
// set from it give, when "Calculate Statistics" is pressed, what
// tarvel-compare printed.
TEST(StartScript, TheWindowOpensWithTheChoicesOfThePrintedComparison) {
    std::ifstream in(std::string(TARVEL_SOURCE_DIR) + "/scripts/start.sh");
    std::string choicesLine, compareLine, windowLine;
    // The lines are recognised by their text, so the script must keep the whole list of choices on
    // one line that begins with "choices=(". Should several lines match, the last one counts.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("choices=(", 0) == 0) choicesLine = line;
        if (line.find("build/tarvel-compare ") != std::string::npos) compareLine = line;
        if (line.find("exec build/tarvel-statistics ") != std::string::npos) windowLine = line;
    }
    ASSERT_FALSE(choicesLine.empty()) << "start.sh names its choices once";
    // Both commands must expand the same two arrays in the same order, so that neither can be
    // given options the other lacks.
    for (const std::string& line : {compareLine, windowLine})
        EXPECT_NE(line.find("\"${samples[@]}\" \"${choices[@]}\""), std::string::npos) << line;

    std::vector<std::string> args = {std::string(TARVEL_SOURCE_DIR) + "/data/samples/field_a.shp",
                                     std::string(TARVEL_SOURCE_DIR) + "/data/samples/field_b.shp"};
    // The 9 is the length of "choices=(", so the text between the brackets is cut out: for
    // "choices=(--yield Y)" the closing bracket is at 18 and 9 characters remain. It is split at
    // blanks with no regard to shell quoting, so a quoted choice would come out wrong.
    std::istringstream words(choicesLine.substr(9, choicesLine.rfind(')') - 9));
    for (std::string w; words >> w;) args.push_back(w);
    const ParsedCommandLine cl = parseCommandLine(args);
    ASSERT_TRUE(cl.error.empty()) << cl.error;

    form_kit::ScriptedDialogs windowDialogs;
    stats_form::StatsForm window(windowDialogs);
    // Sets the controls without calculating, as the window does when it opens; the results come
    // from the button press below.
    const CompareOutcome set = setCompareControls(cl.options, window);
    EXPECT_TRUE(set.notes.empty()) << set.notes.front();
    EXPECT_TRUE(windowDialogs.messages.empty());
    EXPECT_EQ(window.cmbSource.text, "8 - YLD_VOL_DR");
    EXPECT_EQ(window.cmbRegress2.text, "9 - ELEVATION");
    EXPECT_TRUE(window.chkRLS.checked());
    EXPECT_EQ(window.cmbRange.text, "3 - SPEED");
    EXPECT_EQ(window.txtLowerLimit.text + " " + window.txtUpperLimit.text, "2 7");
    EXPECT_EQ(window.txtLthresh.text + " " + window.txtUThresh.text, "20 350");
    analysis::cmdExecute_Click(window);  // the user's first press

    // The printed comparison gets its own form and dialogs, so it cannot pick up results the
    // window already holds.
    form_kit::ScriptedDialogs printedDialogs;
    stats_form::StatsForm printed(printedDialogs);
    runCompare(cl.options, printed, printedDialogs);
    ASSERT_TRUE(printedDialogs.messages.empty()) << printedDialogs.messages.front();
    ASSERT_TRUE(windowDialogs.messages.empty()) << windowDialogs.messages.front();
    const auto a = stats_form::resultBoxes(window), b = stats_form::resultBoxes(printed);
    // The boxes are compared by position, so the two lists have to be equally long before they are
    // indexed together.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].second->text, b[i].second->text) << a[i].first;
}

}  // namespace
}  // namespace tarvel::app
