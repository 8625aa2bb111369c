// tarvel-compare --clean: its options, its outputs, and the kept records,
// which are those tarvel-clean keeps on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "app/compare_options.h"
#include "app/compare_output.h"
#include "app/compare_run.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"

namespace tarvel::app {
namespace {

// The sample directory is a macro given by the build. The tests read the samples there and write
// their own output to a temporary directory.
const std::string kSamples = TARVEL_SAMPLES_DIR;

// Runs a shell command and returns its exit status and standard output; standard error is
// discarded. The output is read until fread returns 0, before pclose waits for the child, because
// closing early could cut off a program still writing. WEXITSTATUS then takes the exit code out of
// the wait status.
std::pair<int, std::string> runCommand(const std::string& cmd) {
    FILE* pipe = popen((cmd + " 2>/dev/null").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

TEST(CleanCommandLine, OptionsAreTakenAndCheckedAsTarvelCleanTakesThem) {
    const std::vector<std::string> base = {"a.shp", "b.shp", "--yield", "Y"};
    // The extra arguments follow a command line that is valid by itself, so an error or warning
    // comes from them.
    auto parse = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return parseCommandLine(args);
    };
    const auto r = parse({"--clean", "--off", "overlap,local", "--set", "speed.widen=0.3", "--set",
                          "delay.fixed_s=2", "--time", "T", "--heading", "HDG"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.clean);
    // A comma list stays one string in the options, though its names are already checked while
    // parsing, as the misspelt filter below shows. Repeated --set options are collected in the
    // order given.
    EXPECT_EQ(r.options.cleanOff, std::vector<std::string>{"overlap,local"});
    EXPECT_EQ(r.options.cleanSet, (std::vector<std::string>{"speed.widen=0.3", "delay.fixed_s=2"}));
    EXPECT_EQ(*r.options.cleanColumn[0], "T");
    EXPECT_EQ(*r.options.cleanColumn[5], "HDG");
    EXPECT_TRUE(r.warnings.empty());
    // In order: an unknown filter after a known one, an unknown setting, a setting whose value is
    // no number, and an option without its value.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--clean", "--off", "overlap,locall"},
                                                                 {"--clean", "--set", "speed.wide=0.3"},
                                                                 {"--clean", "--set", "speed.widen=x"},
                                                                 {"--clean", "--time"}})
        EXPECT_FALSE(parse(bad).error.empty()) << bad[1] << " " << bad.back();
    // Without --clean the option is no error: the command line is accepted with one warning that
    // covers the whole group.
    EXPECT_EQ(
        parse({"--off", "local"}).warnings,
        std::vector<std::string>{"--off, --set and the cleaning's columns are ignored without --clean"});
}

class CompareClean : public ::testing::Test {
protected:
    // The form works on the dialogs it was built with, so `dialogs` is declared first and
    // destroyed last. Holding a Run by pointer keeps the address of `dialogs` fixed when it is
    // handed to a test.
    struct Run {
        form_kit::ScriptedDialogs dialogs;
        std::unique_ptr<stats_form::StatsForm> form;
        CompareOutcome outcome;
    };
    std::unique_ptr<Run> run(const std::string& one, const std::string& two, std::vector<std::string> extra) {
        std::vector<std::string> args{one, two};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto cl = parseCommandLine(args);
        EXPECT_TRUE(cl.error.empty()) << cl.error;
        auto r = std::make_unique<Run>();
        r->form = std::make_unique<stats_form::StatsForm>(r->dialogs);
        r->outcome = runCompare(cl.options, *r->form, r->dialogs);
        return r;
    }
    test::TempDir dir;
};

// What tarvel-clean writes for a sample: the records kept, and how many each
// filter removed.
struct Cleaned {
    // Numbers are 0-based positions in tarvel-clean's output. Without --kept-only that file holds
    // every record of the input, so they can be compared with the record numbers tarvel-compare
    // reports.
    std::set<long> kept;
    // Keyed by the text of TV_REASON. A filter that removed nothing has no entry, which readers
    // must take as 0.
    std::map<std::string, long> removedBy;
    std::map<long, double> yield;  // TV_YIELD of each kept record
};

// Runs the real program and reads its file back, so the expected records do not come from the code
// path under test. `options` is pasted into a shell command and must need no quoting.
Cleaned tarvelClean(const std::string& in, const std::string& out, const std::string& options) {
    const auto [code, text] =
        runCommand(std::string(TARVEL_CLEAN_PATH) + " " + in + " " + out + " " + options);
    EXPECT_EQ(code, 0) << text;
    map::Shapefile sf;
    EXPECT_TRUE(sf.Open(out));
    // The columns are found by name, and -1 marks one not found. The check after the loop has to
    // come before they are used as indexes.
    int keep = -1, reason = -1, yield = -1;
    for (int c = 0; c < sf.NumFields(); ++c) {
        if (sf.FieldByIndex(c)->name == "TV_KEEP") keep = c;
        if (sf.FieldByIndex(c)->name == "TV_REASON") reason = c;
        if (sf.FieldByIndex(c)->name == "TV_YIELD") yield = c;
    }
    Cleaned r;
    if (keep < 0 || reason < 0 || yield < 0) {
        ADD_FAILURE() << "no TV_KEEP, TV_REASON or TV_YIELD in " << out;
        return r;
    }
    for (long i = 0; i < sf.NumShapes(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A record counts as kept only if TV_KEEP is 1; any other value puts it under its reason.
        if (sf.NumericCells(keep).values[k] == 1) {
            r.kept.insert(i);
            r.yield[i] = sf.NumericCells(yield).values[k];
        } else {
            ++r.removedBy[sf.CellText(reason, i)];
        }
    }
    return r;
}

// The samples with every filter on, and with some off and some settings
// changed: tarvel-compare --clean keeps exactly tarvel-clean's records, and
// its page counts each filter's as tarvel-clean names them.
TEST_F(CompareClean, KeepsTheRecordsTarvelCleanKeepsOnTheSamples) {
    const std::string a = kSamples + "/field_a.shp", b = kSamples + "/field_b.shp";
    const std::vector<std::vector<std::string>> settings = {
        {}, {"--off", "local,overlap", "--set", "speed.widen=0.1", "--set", "global.mads=2.5"}};
    for (const auto& extra : settings) {
        // The same settings go to both programs, here as words of a shell command and below as
        // separate arguments. A setting with a blank in it would reach the two differently.
        std::string options = "--yield YLD_VOL_DR";
        for (const std::string& s : extra) options += " " + s;
        std::vector<std::string> args = {"--yield", "YLD_VOL_DR", "--clean"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = run(a, b, args);
        ASSERT_FALSE(r->outcome.endedWithMessage) << r->outcome.lastMessage;
        for (int field = 0; field < 2; ++field) {
            const Cleaned expected =
                tarvelClean(field == 0 ? a : b, dir.file("out" + std::to_string(field) + ".shp"), options);
            // Empty unless the run cleaned this field, so it is asserted before it is used.
            const auto& kept = r->form->state.keptRecords[static_cast<std::size_t>(field)];
            ASSERT_TRUE(kept) << field;
            std::set<long> records;
            long otherYield = 0;
            const std::vector<double>& yields = kept->NumericCells(8).values;  // 8 - YLD_VOL_DR
            for (long i = 0; i < kept->NumShapes(); ++i) {
                // Position i among the kept records is not the record's number: were record 0
                // removed, position 0 would stand for record 1. RecordInFile gives the number in
                // the file, which the expected sets use.
                const long record = kept->RecordInFile(i);
                records.insert(record);
                // The yields must be equal to the last bit. A kept record that tarvel-clean
                // removed has no expected yield and is counted here as well.
                const auto it = expected.yield.find(record);
                if (it == expected.yield.end() || it->second != yields[static_cast<std::size_t>(i)])
                    ++otherYield;
            }
            EXPECT_EQ(records, expected.kept) << "field " << field << options;
            // The statistics take each kept record's yield as TV_YIELD holds it.
            EXPECT_EQ(otherYield, 0) << "field " << field << options;
            EXPECT_EQ(r->form->txtCleanKept[static_cast<std::size_t>(field)].text,
                      std::to_string(expected.kept.size()));
            for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
                const std::string& name = r->form->chkCleanFilter[k].caption;
                // The check box's caption is the filter's name as TV_REASON holds it, so it serves
                // as the key into the expected counts.
                const std::string& shown =
                    r->form->txtCleanFilterCount[field * stats_form::kCleanFilterCount + k].text;
                if (shown == "off") continue;
                const auto it = expected.removedBy.find(name);
                EXPECT_EQ(shown, std::to_string(it == expected.removedBy.end() ? 0 : it->second)) << name;
            }
        }
        // Every statistic counts the kept records only.
        EXPECT_EQ(r->form->txtNum[0].text, r->form->txtCleanKept[0].text);
        EXPECT_EQ(r->form->txtNum[1].text, r->form->txtCleanKept[1].text);
    }
}

TEST_F(CompareClean, BoxesFollowTheOthersAndTheReportAndJsonGainASection) {
    auto r = run(kSamples + "/field_a.shp", kSamples + "/field_b.shp", {"--yield", "YLD_VOL_DR", "--clean"});
    std::ostringstream boxes, report, json;
    writeBoxes(boxes, *r->form, std::nullopt);
    writeReport(report, *r->form, std::nullopt);
    writeJson(json, *r->form, std::nullopt);
    const std::string text = boxes.str();
    // The cleaning's boxes must be the last lines, right after txtUThresh, Field 1 before Field 2.
    // The records read are fixed by the samples at 3000; the kept counts and delays are taken from
    // the form, so this checks place and order, not their values.
    const std::string tail = "txtUThresh\t99999\ntxtCleanRead(0)\t3000\ntxtCleanKept(0)\t" +
                             r->form->txtCleanKept[0].text + "\ntxtCleanDelay(0)\t" +
                             r->form->txtCleanDelay[0].text + "\ntxtCleanRead(1)\t3000\ntxtCleanKept(1)\t" +
                             r->form->txtCleanKept[1].text + "\ntxtCleanDelay(1)\t" +
                             r->form->txtCleanDelay[1].text + "\n";
    // The sizes are unsigned, so a shorter text would make the subtraction below wrap around.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(report.str().find("\nCleaning\n"), std::string::npos);
    EXPECT_NE(report.str().find("    pass_ends"), std::string::npos);
    EXPECT_NE(json.str().find("\"cleaning\": {\"boxes\": {\"txtCleanRead(0)\": \"3000\""), std::string::npos);
    EXPECT_NE(json.str().find("{\"name\": \"header\", \"removed\": "), std::string::npos);
    // The columns taken from their names are noted for stderr; one given is not.
    const auto& notes = r->outcome.notes;
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "Field 2: the cleaning's time column is 1 - TIME (recognised by its name)"),
              notes.end());
    // TIME is the column the first run recognised for itself; naming it must silence the note
    // about it.
    auto given = run(kSamples + "/field_a.shp", kSamples + "/field_b.shp",
                     {"--yield", "YLD_VOL_DR", "--clean", "--time", "TIME"});
    for (const std::string& note : given->outcome.notes)
        EXPECT_EQ(note.find("time column"), std::string::npos) << note;

    // Without --clean none of it is printed.
    auto plain = run(kSamples + "/field_a.shp", kSamples + "/field_b.shp", {"--yield", "YLD_VOL_DR"});
    std::ostringstream plainBoxes, plainReport, plainJson;
    writeBoxes(plainBoxes, *plain->form, std::nullopt);
    writeReport(plainReport, *plain->form, std::nullopt);
    writeJson(plainJson, *plain->form, std::nullopt);
    EXPECT_EQ(plainBoxes.str().find("txtClean"), std::string::npos);
    EXPECT_EQ(plainReport.str().find("Cleaning"), std::string::npos);
    EXPECT_EQ(plainJson.str().find("cleaning"), std::string::npos);
}

// A column named that a field does not hold, or that holds no numbers,
// ends the run with a message naming it (exit 1); a filter unknown to the
// cleaning is a bad command line (exit 2).
TEST_F(CompareClean, ColumnsThatCannotBeUsedAreNamed) {
    const std::string fields =
        kSamples + "/field_a.shp " + kSamples + "/field_b.shp --yield YLD_VOL_DR --clean";
    const std::string program = TARVEL_COMPARE_PATH;
    const struct {
        const char* option;
        const char* named;
    } cases[] = {{"--time CLOCK", "\"CLOCK\""}, {"--speed TIME", "\"TIME\""}};
    // TIME is a real column of the samples, so as a speed it is refused for its contents, while
    // CLOCK is refused because no column has that name.
    for (const auto& c : cases) {
        const auto [code, out] = runCommand(program + " " + fields + " " + c.option + " --output boxes");
        EXPECT_EQ(code, 1) << c.option;
        const auto message = out.find("message\t");
        ASSERT_NE(message, std::string::npos) << c.option;
        // The search starts at the message line, so a column name printed among the boxes before
        // it cannot satisfy the check.
        EXPECT_NE(out.find(c.named, message), std::string::npos) << c.option << ": " << out.substr(message);
    }
    EXPECT_EQ(runCommand(program + " " + fields + " --off lokal").first, 2);
    // The same command without the extra options succeeds, which shows that the failures above
    // come from those options.
    EXPECT_EQ(runCommand(program + " " + fields + " --output boxes").first, 0);
}

}  // namespace
}  // namespace tarvel::app
