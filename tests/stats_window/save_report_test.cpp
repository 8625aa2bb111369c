// "Save Report" of the statistics window: after a run it writes the PDF of
// the run on screen, whose text holds the summary's sentences; before a run,
// on a cancel and on a file that cannot be written it says why and leaves no
// file.
#include <filesystem>

#include <QAbstractButton>
#include <QProcess>

#include "app/report_run.h"
#include "forms/report/report_build.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

namespace fs = std::filesystem;

// The text of a PDF as pdftotext reads it, its blanks and line breaks made
// single spaces (a sentence may wrap on the page).
std::string pdfText(const fs::path& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    std::string r;
    for (char c : p.readAllStandardOutput().toStdString()) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
        if (blank && (r.empty() || r.back() == ' ')) continue;
        r += blank ? ' ' : c;
    }
    return r;
}

std::string oneLine(const std::string& s) {
    std::string r;
    for (char c : s) r += c == '\n' ? ' ' : c;
    return r;
}

class SaveReportTest : public WindowTest {
protected:
    SaveReportTest() { window.setReportWriter(app::saveWindowReport); }
    QAbstractButton* button() { return get<QAbstractButton>("cmdSaveReport"); }
};

TEST_F(SaveReportTest, AfterARunWritesThePagesWithTheSummarysSentences) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    const fs::path pdf = files.dir() / "report.pdf";
    dialogs.saveAnswers.push_back(pdf.string());
    click(button());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    ASSERT_TRUE(fs::exists(pdf));

    const std::string text = pdfText(pdf);
    ASSERT_FALSE(text.empty());
    // The labels are the files' names, as tarvel-report names them.
    const std::string a = fs::path(field1).stem().string(), b = fs::path(field2).stem().string();
    const report::PairPages pages = report::pairPages(f, a, b, "YIELD", "", "ELEV");
    ASSERT_EQ(pages.sentences.size(), 5u);  // means, medians, variances, histograms, slopes
    for (const std::string& s : pages.sentences) EXPECT_NE(text.find(oneLine(s)), std::string::npos) << s;
    for (const char* page : {"Summary", "Distributions", "Regression", "Maps", "Where they differ"})
        EXPECT_NE(text.find(page), std::string::npos) << page;
    // Nothing but the report is left beside it.
    for (const auto& e : fs::directory_iterator(files.dir()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveReportTest, SaysWhyNothingWasWritten) {
    struct Case {
        const char* name;
        bool run;
        std::optional<std::string> answer;  // the save dialog's; nullopt: cancelled
        std::string message;                // what the message starts with
    };
    const fs::path missingFolder = files.dir() / "no such folder" / "r.pdf";
    const Case cases[] = {
        {"before a run", false, std::nullopt, "Press Calculate Statistics first"},
        {"cancelled", true, std::nullopt, form_kit::kDialogCancelled},
        {"folder missing", true, missingFolder.string(), "Cannot save " + missingFolder.string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.run && f.txtNum[0].text.empty()) {
            prepareRun();
            pressCalculate();
        }
        dialogs.messages.clear();
        dialogs.saveAnswers.clear();
        dialogs.saveAnswers.push_back(c.answer);
        click(button());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages.front().rfind(c.message, 0), 0u) << dialogs.messages.front();
        EXPECT_FALSE(fs::exists(missingFolder.parent_path()));
        for (const auto& e : fs::directory_iterator(files.dir()))
            EXPECT_NE(e.path().extension(), ".pdf") << e.path();
    }
}

}  // namespace
}  // namespace tarvel::test
