// Damaged field files through tarvel-compare: exit status 1, the message of
// the file (not the run's "Specify  Source Column") in the output, the same
// on stderr, and no wait on a pipe.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "damaged_fixtures.h"
#include "fifo_watchdog.h"

namespace tarvel::app {
namespace {

using test::DamagedFile;
using test::DamagedFiles;

// status starts at -1, a value no exit status can take, so a run that never finished cannot pass
// for 0 or 1.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// popen carries one stream only, so standard error goes to errFile and is read back afterwards.
// The shell empties that file at the start, so runs at the same time each need their own.
ProgramRun runCompareProgram(const std::vector<std::string>& args, const std::string& errFile) {
    std::string cmd = TARVEL_COMPARE_PATH;
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " 2>'" + errFile + "'";
    ProgramRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    // The pipe is drained to its end before pclose, or a program with more output than a pipe
    // holds could not finish writing.
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    // pclose waits for the program to end, so the error file is complete when it is opened next.
    r.status = WEXITSTATUS(pclose(pipe));
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

void expectMessage(const DamagedFile& c, const std::string& good, const std::string& errFile) {
    // Traces belong to one thread, so this is set here and not in the loop that starts the
    // threads.
    SCOPED_TRACE(c.what);
    test::FifoWatchdog watchdog(c.fifos);
    const ProgramRun r = runCompareProgram({c.path, good, "--yield", "YIELD", "--output", "boxes"}, errFile);
    EXPECT_EQ(r.status, 1);
    const std::string line = "message\t" + c.message(0) + "\n";
    // An assertion, since the start of the substring below would wrap around if the output were
    // shorter than the line.
    ASSERT_GE(r.out.size(), line.size());
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
    EXPECT_NE(r.err.find("tarvel-compare: message: " + c.message(0) + "\n"), std::string::npos) << r.err;
    // Not what follows from it: a file that cannot be used has no columns.
    EXPECT_EQ(r.err.find("no yield column"), std::string::npos) << r.err;
    for (const std::string& fifo : c.fifos) EXPECT_TRUE(test::FifoWatchdog::nobodyReads(fifo)) << fifo;
    EXPECT_FALSE(watchdog.fired()) << "something waited on a pipe";
}

class DamagedFilesThroughCompare : public ::testing::Test {
protected:
    DamagedFiles files;
    // Initialised from files, which therefore has to be declared before it.
    std::string errFile = (std::filesystem::path(files.good()).parent_path() / "stderr.txt").string();

    // The program runs side by side, one per case.
    void expectEach(bool byPermissions) {
        std::vector<std::future<void>> runs;
        int n = 0;
        for (const DamagedFile& c : files.cases()) {
            if (c.byPermissions != byPermissions) continue;
            // A number per case, stderr.txt0, stderr.txt1 and so on, keeps the runs side by side
            // from overwriting each other.
            const std::string err = errFile + std::to_string(n++);
            runs.push_back(
                std::async(std::launch::async, [&c, this, err] { expectMessage(c, files.good(), err); }));
        }
        for (auto& r : runs) r.get();
    }
};

TEST_F(DamagedFilesThroughCompare, EachGivesItsMessage) { expectEach(false); }

TEST_F(DamagedFilesThroughCompare, UnreadableByPermissionsGivesItsMessage) {
    if (!DamagedFiles::permissionsHold()) GTEST_SKIP() << DamagedFiles::kRootReadsAll;
    expectEach(true);
}

TEST_F(DamagedFilesThroughCompare, JsonNamesTheFirstFileThatFails) {
    const DamagedFile* a = nullptr;
    const DamagedFile* b = nullptr;
    for (const DamagedFile& c : files.cases()) {
        // The first usable case goes to a, the second to b. Cases with pipes are passed over
        // because this test sets up no watchdog.
        if (c.atRun || c.byPermissions || !c.fifos.empty()) continue;
        (a ? b : a) = &c;
        if (b) break;
    }
    ASSERT_TRUE(a && b);
    const ProgramRun r =
        runCompareProgram({a->path, b->path, "--yield", "YIELD", "--output", "json"}, errFile);
    EXPECT_EQ(r.status, 1);
    std::string escaped;
    for (char ch : a->message(0)) escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    EXPECT_NE(r.out.find("\"message\": \"" + escaped + "\"}"), std::string::npos) << r.out;
    // Every message box the window would show, in order, on stderr.
    const std::string first = "tarvel-compare: message: " + a->message(0) + "\n";
    // message() takes the place of the file among those given, so the second file's text is asked
    // for with 1.
    const std::string second = "tarvel-compare: message: " + b->message(1) + "\n";
    const std::string run = "tarvel-compare: message: Specify  Source Column\n";
    // find gives npos, the largest value, for a missing text, so all three are asserted present
    // before their order is compared.
    const auto at = [&](const std::string& s) { return r.err.find(s); };
    ASSERT_NE(at(first), std::string::npos) << r.err;
    ASSERT_NE(at(second), std::string::npos) << r.err;
    ASSERT_NE(at(run), std::string::npos) << r.err;
    EXPECT_LT(at(first), at(second));
    EXPECT_LT(at(second), at(run));
}

}  // namespace
}  // namespace tarvel::app
