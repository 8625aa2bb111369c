/*
 * Feeds argument lists straight to parseMakeFieldsArgs and checks the command it returns, without
 * writing any files. The tests are tables: accepted forms compare the parsed options, rejected
 * ones the action and a part of the error text. Each row is traced with its arguments, so a
 * failure names the command line that caused it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fieldgen/make_fields_options.h"

namespace {

using tarvel::fieldgen::MakeFieldsCommand;
using tarvel::fieldgen::parseMakeFieldsArgs;
using Action = MakeFieldsCommand::Action;

struct GoodCase {
    std::vector<std::string> args;
    std::string outDir;
    std::size_t points;
    std::uint64_t seed;
};

// Covers the folder before and after the options, both "--name value" and "--name=value", a seed
// that defaults to 0, and the upper ends: 10000000 points and the largest 64-bit seed.
TEST(MakeFieldsOptions, AcceptsTheDocumentedForms) {
    const std::vector<GoodCase> cases{
        {{"out", "--points", "500"}, "out", 500, 0},
        {{"--points", "10", "out"}, "out", 10, 0},
        {{"out", "--points=1000000", "--seed=42"}, "out", 1000000, 42},
        {{"out", "--seed", "18446744073709551615", "--points", "10000000"},
         "out",
         10000000,
         18446744073709551615ULL},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const MakeFieldsCommand command = parseMakeFieldsArgs(c.args);
        ASSERT_EQ(command.action, Action::Run) << command.error;
        EXPECT_EQ(command.options.outDir, c.outDir);
        EXPECT_EQ(command.options.points, c.points);
        EXPECT_EQ(command.options.seed, c.seed);
    }
}

TEST(MakeFieldsOptions, HelpWinsOverEverythingElse) {
    // The last list has a point count below the minimum of 10 and no folder, yet must still give
    // Help rather than BadUsage. The first list spells out its type so that the loop's braced list
    // has one to deduce.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"out", "-h"}, {"--points", "3", "--help"}}) {
        EXPECT_EQ(parseMakeFieldsArgs(args).action, Action::Help);
    }
}

// errorPart needs to occur somewhere in the message, so the rest of the wording can change freely.
struct BadCase {
    std::vector<std::string> args;
    std::string errorPart;
};

// The values 9 and 10000001 lie just outside the accepted range. A number too large for 64 bits is
// reported as not being a whole number, not as out of range.
TEST(MakeFieldsOptions, RejectsBadUsageWithAReason) {
    const std::vector<BadCase> cases{
        {{}, "no output folder"},
        {{"--points", "100"}, "no output folder"},
        {{"out"}, "--points N is required"},
        {{"out", "--points"}, "--points needs a value"},
        {{"out", "--points", "100", "--seed"}, "--seed needs a value"},
        {{"out", "--points", "9"}, "between 10 and 10000000"},
        {{"out", "--points", "10000001"}, "between 10 and 10000000"},
        {{"out", "--points", "1e6"}, "whole number"},
        {{"out", "--points", "-5"}, "whole number"},
        {{"out", "--points", ""}, "whole number"},
        {{"out", "--points", "100", "--seed", "x1"}, "whole number"},
        {{"out", "--points", "99999999999999999999999"}, "whole number"},
        {{"out", "--points", "100", "--jobs", "2"}, "unknown option --jobs"},
        {{"a", "b", "--points", "100"}, "more than one output folder"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const MakeFieldsCommand command = parseMakeFieldsArgs(c.args);
        EXPECT_EQ(command.action, Action::BadUsage);
        EXPECT_NE(command.error.find(c.errorPart), std::string::npos) << command.error;
    }
}

}  // namespace
