// Every result box of tarvel-compare on the sample fields, for a handful of
// option rows, compared with the texts the program printed when they were
// committed. TARVEL_WRITE_GOLDEN=1 writes the expected texts anew instead.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The name serves as the expected file's stem and as the test's suffix, so it must be unique and
// made of letters, digits and underscores. The options go into a shell command unquoted, which
// splits them into separate arguments.
struct Row {
    const char* name;
    const char* options;
};

// Renaming a row also means renaming its expected file; a new row needs one written first.
const Row kRows[] = {
    {"yield_only", "--yield YLD_VOL_DR"},
    {"regression", "--yield YLD_VOL_DR --regressor ELEVATION"},
    {"robust_constrained",
     "--yield YLD_VOL_DR --regressor ELEVATION --robust --constraint SPEED --limits 2 7 "
     "--thresholds 20 350"},
    {"scaled_columns",
     "--yield YLD_MASS_W --yield2 YLD_VOL_DR --scale-y 0.5 --regressor MOISTURE --scale-x 2 "
     "--probability 0.05"},
    {"robust_few_iterations", "--yield 8 --regressor 9 --robust --iterations 5 --thresholds 50 300"},
    {"reset_thresholds", "--yield YLD_VOL_DR --regressor ELEVATION --reset-thresholds 0.05"},
    {"missing_column", "--yield YLD_VOL_DR --constraint NO_SUCH_COLUMN"},
    {"spatial", "--yield YLD_VOL_DR --spatial"},
    {"spatial_thresholds", "--yield YLD_VOL_DR --regressor ELEVATION --thresholds 50 300 --spatial"},
};

// A status of -1 with empty text means that the command could not be started.
struct Output {
    int status = -1;
    std::string text;
};

Output runCompare(const std::string& options) {
    const std::string samples = TARVEL_SAMPLES_DIR;
    const std::string cmd = std::string(TARVEL_COMPARE_PATH) + " " + samples + "/field_a.shp " + samples +
                            "/field_b.shp " + options + " --output boxes 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    Output out;
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.text.append(buf.data(), n);
    // pclose returns a wait status, not the exit code, so the code has to be extracted. It comes
    // after reading to the end, since closing early could cut the program off in mid-output.
    out.status = WEXITSTATUS(pclose(pipe));
    return out;
}

// The expected file holds the exit status on its first line, then the output.
std::string expectedPath(const Row& row) { return std::string(TARVEL_GOLDEN_DIR) + "/" + row.name + ".txt"; }

std::string recorded(const Output& o) { return "exit " + std::to_string(o.status) + "\n" + o.text; }

class GoldenCompare : public ::testing::TestWithParam<Row> {};

TEST_P(GoldenCompare, BoxesAsCommitted) {
    const Row& row = GetParam();
    const Output now = runCompare(row.options);
    // Stands before the writing branch, so that an empty output is not stored as the expected
    // text.
    ASSERT_FALSE(now.text.empty()) << row.options;
    if (std::getenv("TARVEL_WRITE_GOLDEN")) {
        std::ofstream(expectedPath(row), std::ios::binary) << recorded(now);
        // Skipping leaves the test here, as comparing a file with the text just put into it would
        // prove nothing.
        GTEST_SKIP() << "written " << expectedPath(row);
    }
    std::ifstream in(expectedPath(row), std::ios::binary);
    ASSERT_TRUE(in) << "no expected text " << expectedPath(row);
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so a difference names its box.
    std::istringstream want(expected.str()), got(recorded(now));
    std::string w, g;
    int line = 0;
    while (true) {
        // Both streams advance before either result is tested; joining the reads with && would
        // leave one side a line behind.
        const bool moreWant = static_cast<bool>(std::getline(want, w));
        const bool moreGot = static_cast<bool>(std::getline(got, g));
        ++line;
        if (!moreWant && !moreGot) break;
        EXPECT_EQ(g, w) << row.name << ", line " << line;
        // One side has run out, so the lines left on the other have no partner to be compared
        // with.
        if (!moreWant || !moreGot) break;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleFields, GoldenCompare, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
