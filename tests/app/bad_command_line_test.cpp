// A bad command line is said in one line that names the fault and points to
// --help, by every batch command, not with the whole usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

// The order of the redirections matters: stderr is first pointed at the pipe, then stdout alone is
// dropped. The other way round both would go to /dev/null. The pipe is read to its end before
// pclose, which waits for the command and gives its status.
std::pair<int, std::string> stderrOf(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    std::string err;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) err.append(buf.data(), n);
    return {WEXITSTATUS(pclose(pipe)), err};
}

TEST(BadCommandLine, OneLineAndWhereTheHelpIs) {
    const struct {
        std::string program, args, help;
    } cases[] = {
        {TARVEL_COMPARE_PATH, "a.shp b.shp --yield Y --bogus", "see tarvel-compare --help"},
        {TARVEL_COMPARE_PATH, "a.shp", "see tarvel-compare --help"},
        {TARVEL_CLEAN_PATH, "in.shp out.shp --yield Y --bogus", "See tarvel-clean --help."},
        {TARVEL_CLEAN_PATH, "in.shp", "See tarvel-clean --help."},
        {TARVEL_MAP_PATH, "--bogus", "see tarvel-map --help"},
        {TARVEL_MAP_PATH, "--export x.png --dpi 5000", "see tarvel-map --help"},
    };
    for (const auto& c : cases) {
        const auto [status, err] = stderrOf(c.program + " " + c.args);
        EXPECT_EQ(status, 2) << c.args;
        // Exactly one newline, with the pointer to the help right before it, means that the
        // pointer ends the only line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.help + "\n"), std::string::npos) << err;
        // Leaving off the first letter catches both "Usage:" and "usage:".
        EXPECT_EQ(err.find("sage:"), std::string::npos) << err;
    }
}

}  // namespace
