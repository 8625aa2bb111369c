// Qt's runtime-folder notice stays off both programs' stderr; every other
// message still reaches Qt's handler.
#include "app/qt_notices.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvel::app {
namespace {

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture a local list.
std::vector<std::string> seen;
void record(QtMsgType, const QMessageLogContext&, const QString& text) { seen.push_back(text.toStdString()); }

TEST(QtNotices, TheRuntimeFolderNoticeIsDroppedAndOthersPass) {
    // The recorder goes in first, so that it is the handler in place when dropRuntimeDirNotice
    // runs and the messages let through end up in seen.
    const QtMessageHandler before = qInstallMessageHandler(record);
    dropRuntimeDirNotice();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qWarning("a warning of its own");
    qInstallMessageHandler(before);
    EXPECT_EQ(seen, std::vector<std::string>{"a warning of its own"});
}

// The program without XDG_RUNTIME_DIR, drawing a picture.
TEST(QtNotices, TarvelMapWithoutARuntimeFolderSaysNothingOfIt) {
    // env -u removes the variable for this run only, the offscreen platform needs no display, and
    // 2>&1 puts stderr into the pipe, which would otherwise carry stdout alone.
    const std::string cmd = std::string("env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen ") +
                            TARVEL_MAP_PATH + " --image /dev/null 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    pclose(pipe);
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
}

}  // namespace
}  // namespace tarvel::app
