// Every program's --help, its man page and its page in docs/programs/ name
// the same options; --help and --version need no display; each command's
// parser takes every option its help lists.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/clean_options.h"
#include "app/cli/help_text.h"
#include "app/cli/man_page.h"
#include "app/compare_options.h"
#include "app/map_options.h"
#include "app/report_options.h"
#include "app/statistics_options.h"
#include "tarvel_version.h"

namespace {

using namespace tarvel::app;

// The name doubles as the first word expected of the output and as the stem of the man page and
// program page; the path is the executable, set by the build.
struct Program {
    std::string name, path;
};

const std::vector<Program>& programs() {
    static const std::vector<Program> list = {
        {"tarvel-compare", TARVEL_COMPARE_PATH},
        {"tarvel-map", TARVEL_MAP_PATH},
        {"tarvel-clean", TARVEL_CLEAN_PATH},
        {"tarvel-report", TARVEL_REPORT_PATH},
        {"tarvel-statistics", TARVEL_STATISTICS_PATH},
        {"tarvel-make-fields", TARVEL_MAKE_FIELDS_PATH},
        {"tarvel-simulate-log", TARVEL_SIMULATE_LOG_PATH},
    };
    return list;
}

// The status stays -1 when the command could not be started or did not exit normally, so it can't
// pass for an exit code.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// The program with one argument, without any display: no DISPLAY, no
// WAYLAND_DISPLAY and no Qt platform chosen.
ProgramRun runWithoutDisplay(const std::string& path, const std::string& argument) {
    // The path stands in single quotes, so it may hold blanks but no single quote; the argument
    // goes to the shell as it is and has to be a plain word.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + path + "' " + argument;
    ProgramRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer;
    // fread gives 0 only at the end of the output or on an error. Reading to the end before pclose
    // keeps the program from blocking on a full pipe.
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that can't be opened reads as an empty string, which is why the callers assert that the
// text is not empty before comparing it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Joins name and values by one blank, so "--out" with "FILE" gives "--out FILE" and an option
// without values stays a bare name. The help wording is left out on purpose.
std::vector<std::string> namesAndValues(const std::vector<cli::HelpEntry>& entries) {
    std::vector<std::string> list;
    for (const cli::HelpEntry& e : entries) list.push_back(e.name + (e.values.empty() ? "" : " " + e.values));
    return list;
}

TEST(ProgramPages, HelpManPageAndProgramPageListTheSameOptions) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const ProgramRun help = runWithoutDisplay(p.path, "--help");
        // A failed ASSERT ends the whole test, so the programs later in the list are not looked at
        // until this one passes.
        ASSERT_EQ(help.status, 0);
        const cli::HelpText text = cli::readHelpText(help.out);
        ASSERT_FALSE(text.usage.empty());
        // This also guards back() below, which needs a list that is not empty.
        ASSERT_GE(text.options.size(), 3u);  // the program's own, --help and --version
        EXPECT_EQ(text.options.back().name, "--version");

        const std::string man = readFile(std::string(TARVEL_MAN_DIR) + "/" + p.name + ".1");
        ASSERT_FALSE(man.empty());
        EXPECT_EQ(cli::manPageOptions(man), text.options);  // names, values and help alike

        const std::string page = readFile(std::string(TARVEL_PROGRAM_PAGES_DIR) + "/" + p.name + ".md");
        ASSERT_FALSE(page.empty());
        // Only names and values are compared here, because a program page may describe an option
        // in other words than the help does.
        EXPECT_EQ(namesAndValues(cli::pageOptions(page)), namesAndValues(text.options));
        EXPECT_EQ(cli::pageSynopsis(page), text.usage);
    }
}

TEST(ProgramPages, HelpAndVersionNeedNoDisplay) {
    const std::string version = tarvel::kVersionText;
    // rfind with position 0 tests for a prefix: the version text has to start with the project's
    // version and may go on after it.
    EXPECT_EQ(version.rfind(TARVEL_PROJECT_VERSION, 0), 0u) << version;
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const ProgramRun help = runWithoutDisplay(p.path, "--help");
        EXPECT_EQ(help.status, 0);
        // Either spelling of the first word passes. The blank after the name keeps a longer name
        // that merely starts with this one from matching.
        EXPECT_TRUE(help.out.rfind("Usage: " + p.name + " ", 0) == 0 ||
                    help.out.rfind("usage: " + p.name + " ", 0) == 0)
            << help.out.substr(0, 80);
        const ProgramRun shortHelp = runWithoutDisplay(p.path, "-h");
        EXPECT_EQ(shortHelp.status, 0);
        EXPECT_EQ(shortHelp.out, help.out);
        const ProgramRun v = runWithoutDisplay(p.path, "--version");
        EXPECT_EQ(v.status, 0);
        // The whole output is compared, so a second line or a missing line break fails too.
        EXPECT_EQ(v.out, p.name + " " + version + "\n");
    }
}

// The help written from a table reads back as the table's entries, however
// the help was wrapped.
TEST(OptionTables, TheHelpReadsBackAsTheTable) {
    for (const cli::CommandTable* table :
         {&compareTable(), &mapTable(), &cleanTable(), &reportTable(), &statisticsTable()}) {
        SCOPED_TRACE(table->program);
        const cli::HelpText text = cli::readHelpText(cli::helpText(*table));
        // The two extra entries are --help and --version, which the help adds to the table's own.
        // The equal size also keeps the index i below within text.options.
        ASSERT_EQ(text.options.size(), table->options.size() + 2);
        for (std::size_t i = 0; i < table->options.size(); ++i) {
            const cli::Option& o = table->options[i];
            // The synopsis is the name, then a blank and the values if there are any. For "--out
            // FILE" the name has 5 characters, so substr(6) gives "FILE"; without values the size
            // test avoids a start beyond the end, which would throw.
            const std::string synopsis = cli::optionSynopsis(o);
            EXPECT_EQ(text.options[i].name, o.name);
            EXPECT_EQ(text.options[i].values,
                      synopsis.size() > o.name.size() ? synopsis.substr(o.name.size() + 1) : "");
            EXPECT_EQ(text.options[i].help, o.help);
        }
        EXPECT_EQ(text.usage.front().rfind(table->usageWord + table->program + " ", 0), 0u);
    }
}

// Every option of a table is one its parser takes (values of the right
// kind given), and a name not in the table is refused.
TEST(OptionTables, EachParserTakesEveryOptionOfItsTable) {
    // Gives the option's name and one argument for each value it takes. All are "1" except the
    // second value of --check: with two values the result is --check 1 on.
    const auto sample = [](const cli::Option& o) {
        std::vector<std::string> args = {o.name};
        for (std::size_t k = 0; k < o.values.size(); ++k)
            args.push_back(k == 1 && o.name == "--check" ? "on" : "1");
        return args;
    };
    const std::vector<std::string> fields = {"a.shp", "b.shp", "--yield", "Y"};
    for (const cli::Option& o : compareTable().options) {
        std::vector<std::string> args = fields;
        for (const std::string& a : sample(o)) args.push_back(a);
        // Other errors are let through, since an option given alone may need a companion or clash
        // with another; only being unknown counts here.
        EXPECT_EQ(parseCommandLine(args).error.find("unknown option"), std::string::npos) << o.name;
    }
    for (const cli::Option& o : cleanTable().options) {
        std::vector<std::string> args = fields;
        for (const std::string& a : sample(o)) args.push_back(a);
        // This parser spells its message with a capital U, so the search has to do so too; the
        // lower-case text would never be found and the check would prove nothing.
        EXPECT_EQ(parseCleanCommandLine(args).error.find("Unknown option"), std::string::npos) << o.name;
    }
    for (const cli::Option& o : mapTable().options)
        EXPECT_EQ(parseMapCommandLine(sample(o)).error.find("unknown option"), std::string::npos) << o.name;
    for (const cli::Option& o : reportTable().options) {
        std::vector<std::string> args = fields;
        for (const std::string& a : sample(o)) args.push_back(a);
        EXPECT_EQ(parseReportCommandLine(args).error.find("unknown option"), std::string::npos) << o.name;
    }
    // The exact messages also back the loops above: they show that the text searched for there is
    // the one each parser really gives for an unknown name.
    EXPECT_EQ(parseReportCommandLine({"a.shp", "b.shp", "--yield", "Y", "--nosuch"}).error,
              "unknown option --nosuch");
    EXPECT_EQ(parseCommandLine({"a.shp", "b.shp", "--yield", "Y", "--nosuch"}).error,
              "unknown option --nosuch");
    EXPECT_EQ(parseCleanCommandLine({"a.shp", "b.shp", "--yield", "Y", "--nosuch"}).error,
              "Unknown option --nosuch.");
    EXPECT_EQ(parseMapCommandLine({"--nosuch"}).error, "unknown option --nosuch");
}

// What the man page says of an option reads back as the help said it:
// minus signs, backslashes, characters beyond ASCII and a line that would
// start with a control character.
TEST(ManPage, OptionsReadBackAsTheHelpGaveThem) {
    cli::HelpText help;
    help.usage = {"Usage: tarvel-x [options]"};
    // E2 88 92 is the minus sign U+2212 and C2 B0 the degree sign. The literal is split before the
    // C because C is a hex digit and would be read as part of the escape.
    help.options = {{"--compare", "N1 N2 [N3 ...]",
                     "B \xE2\x88\x92 A in \xC2\xB0"
                     "C, a back\\slash -- and 'quoted'"},
                    {"--dot", "", ".starts with a dot"},
                    {"--plain", "T", "plain text (default 1.0)"}};
    // The page lists one option of the three and words it differently, so the entries read back
    // below can only have come from the help.
    const std::string page =
        "# tarvel-x\n\nDoes x.\n\n## Synopsis\n\n    Usage: tarvel-x [options]\n\n"
        "## Description\n\nText.\n\n## Options\n\n- `--compare N1 N2 [N3 ...]`: compares.\n";
    const std::string man = cli::manPage("tarvel-x", "0.1", help, page);
    EXPECT_EQ(cli::manPageOptions(man), help.options);
    // Looks at the raw roff as well, since a writer and a reader that share a mistake would still
    // agree. \e prints a backslash, and \& keeps a leading dot from starting a request.
    for (const std::string& roff : {std::string("\\e"), std::string("\\[u2212]"), std::string("\\&.starts")})
        EXPECT_NE(man.find(roff), std::string::npos) << roff;
    EXPECT_NE(man.find(".SH DESCRIPTION\n.PP\nText.\n"), std::string::npos) << man;
}

}  // namespace
