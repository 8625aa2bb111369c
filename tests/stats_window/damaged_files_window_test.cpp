// Damaged field files chosen in the window: the message box names the file
// and what is wrong with it ("Dialog was cancelled" is for a cancel only),
// and the window never waits on a pipe.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "damaged_fixtures.h"
#include "fifo_watchdog.h"
#include "forms/stats_form/form_events.h"
#include "gui/kit/qt_dialogs.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

class DamagedFilesInTheWindow : public WindowTest {
protected:
    DamagedFiles damaged;

    void expectMessage(const DamagedFile& c) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        FifoWatchdog watchdog(c.fifos);
        chooseFile(0, c.path);
        if (c.atRun) {
            ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
            chooseFile(1, damaged.good());
            choose(get<QComboBox>("cmbSource"), 0);
            choose(get<QComboBox>("cmbSource2"), 0);
            pressCalculate();
        }
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message(0)});
        EXPECT_EQ(get<QComboBox>("cmbSF")->currentText().toStdString(), c.path);
        for (const std::string& fifo : c.fifos) EXPECT_TRUE(FifoWatchdog::nobodyReads(fifo)) << fifo;
        EXPECT_FALSE(watchdog.fired()) << "something waited on a pipe";
    }
};

TEST_F(DamagedFilesInTheWindow, EachGivesItsMessage) {
    for (const DamagedFile& c : damaged.cases())
        if (!c.byPermissions) expectMessage(c);
}

TEST_F(DamagedFilesInTheWindow, UnreadableByPermissionsGivesItsMessage) {
    if (!DamagedFiles::permissionsHold()) GTEST_SKIP() << DamagedFiles::kRootReadsAll;
    for (const DamagedFile& c : damaged.cases())
        if (c.byPermissions) expectMessage(c);
}

// The real message box of the window, read while it is open and closed with OK.
TEST(DamagedFilesMessageBox, ShowsTheMessageTitledWithTheApplication) {
    const DamagedFiles damaged;
    gui::kit::QtDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    gui::stats_window::StatsWindow w(f);
    dialogs.setParentWidget(&w);
    w.show();
    for (const DamagedFile& c : damaged.cases()) {
        if (c.atRun || c.byPermissions) continue;
        SCOPED_TRACE(c.what);
        QStringList texts, titles;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                titles << box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start(5);
        FifoWatchdog watchdog(c.fifos);
        stats_form::chooseShapefile(f, 0, c.path);
        poll.stop();
        EXPECT_EQ(texts, QStringList{QString::fromStdString(c.message(0))});
        EXPECT_EQ(titles, QStringList{QStringLiteral("Tarvel Statistics")});
        EXPECT_FALSE(watchdog.fired());
    }
}

}  // namespace
}  // namespace tarvel::test
