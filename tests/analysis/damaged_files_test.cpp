// Damaged field files through the form object: choosing the file, or the run
// over it, ends with the message that names the file and what is wrong;
// nothing waits on a pipe.
#include <gtest/gtest.h>

#include "forms/analysis/analysis_events.h"
#include "damaged_fixtures.h"
#include "fifo_watchdog.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {
namespace {

using test::DamagedFile;
using test::DamagedFiles;

void expectMessage(const DamagedFile& c, const std::string& good) {
    SCOPED_TRACE(c.what);
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    test::FifoWatchdog watchdog(c.fifos);
    std::string why;
    const bool chosen = stats_form::chooseShapefile(f, 0, c.path, &why);
    if (c.atRun) {
        ASSERT_TRUE(chosen) << why;
        ASSERT_TRUE(stats_form::chooseShapefile(f, 1, good));
        f.cmbSource.SetListIndex(0);
        f.cmbSource2.SetListIndex(0);
        cmdExecute_Click(f);
    } else {
        EXPECT_FALSE(chosen);
        EXPECT_EQ(why, c.message(0));
        EXPECT_EQ(f.cmbSource.items, std::vector<std::string>{"Select column to be populated"});
    }
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message(0)});
    // The program has answered; now the pipes' other ends are opened.
    for (const std::string& fifo : c.fifos) EXPECT_TRUE(test::FifoWatchdog::nobodyReads(fifo)) << fifo;
    EXPECT_FALSE(watchdog.fired()) << "something waited on a pipe";
}

TEST(DamagedFilesThroughTheForm, EachGivesItsMessage) {
    const DamagedFiles files;
    for (const DamagedFile& c : files.cases())
        if (!c.byPermissions) expectMessage(c, files.good());
}

TEST(DamagedFilesThroughTheForm, UnreadableByPermissionsGivesItsMessage) {
    if (!DamagedFiles::permissionsHold()) GTEST_SKIP() << DamagedFiles::kRootReadsAll;
    const DamagedFiles files;
    for (const DamagedFile& c : files.cases())
        if (c.byPermissions) expectMessage(c, files.good());
}

TEST(DamagedFilesThroughTheForm, AFileThatFailsAtChoiceFailsTheRunWithTheSameMessage) {
    const DamagedFiles files;
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    ASSERT_TRUE(stats_form::chooseShapefile(f, 0, files.good()));
    ASSERT_TRUE(stats_form::chooseShapefile(f, 1, files.good()));
    f.cmbSource.SetListIndex(0);
    f.cmbSource2.SetListIndex(0);
    for (const DamagedFile& c : files.cases()) {
        if (c.atRun || c.byPermissions) continue;
        dialogs.messages.clear();
        test::FifoWatchdog watchdog(c.fifos);
        f.cmbSF2.EditText(c.path);  // typed in: the column lists stay those of the good file
        cmdExecute_Click(f);
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message(1)}) << c.what;
        EXPECT_FALSE(watchdog.fired()) << c.what;
    }
}

}  // namespace
}  // namespace tarvel::analysis
