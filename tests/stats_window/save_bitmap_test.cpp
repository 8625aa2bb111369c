// "Save Bitmap": the click sequence through a panel the test controls, and
// the real panels of the window written as BMP files.
#include <filesystem>
#include <fstream>
#include <set>

#include <QImage>
#include <QImageReader>
#include <QTabWidget>

#include "gui/picture_export/save_bitmap.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

namespace fs = std::filesystem;

// A panel whose size and pixels the test chooses.
class FakePanel : public gui::picture_export::CapturePanel {
public:
    QSizeF size{8, 6};
    bool fails = false;
    // Both are mutable because copyPixels is const but has to leave a trace the tests can read
    // after the click.
    mutable int copies = 0;
    mutable QSize asked;

    QSizeF innerSize() const override { return size; }
    QImage copyPixels(int w, int h) const override {
        // Counted before the failure check, so a capture that fails still shows as one copy, which
        // the "no pixels" case relies on.
        ++copies;
        asked = QSize(w, h);
        if (fails) return {};
        QImage img(w, h, QImage::Format_ARGB32);
        // Each pixel tells where it came from: (3, 2) gets red 30, green 40 and blue 99. The
        // half-transparent alpha shows whether a format keeps or drops it. Red and green stay
        // within a byte up to 26 by 13 pixels, so larger panels would repeat colours.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(10 * x, 20 * y, 99, 128));
        return img;
    }
};

// Returns at most the first n bytes. A shorter file gives a shorter string, since gcount() counts
// only what was read, and a file that cannot be opened gives an empty one.
std::string bytesOf(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

// The format is named because some of the files read here have no ending. A failed read gives a
// null image, so the size checks that follow fail.
QImage readBmp(const fs::path& p) {
    QImageReader reader(QString::fromStdString(p.string()), "BMP");
    return reader.read();
}

class SaveSequenceTest : public ::testing::Test {
protected:
    // Every slot points at the one fixture panel, so the index a test passes does not matter and a
    // change to the panel between clicks is seen by the next click.
    gui::picture_export::PanelArray panels() const {
        gui::picture_export::PanelArray a{};
        a.fill(&panel);
        return a;
    }
    // Declared before the form, which is built with a reference to it: members are initialised in
    // the order of their declaration.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    FakePanel panel;
    TempShapefiles dir;  // a scratch folder
};

TEST_F(SaveSequenceTest, WritesTheCapturedPixelsAsABitmapUnderTheNameGiven) {
    const fs::path name = dir.dir() / "panel picture";  // no extension
    dialogs.saveAnswers.push_back(name.string());
    gui::picture_export::cmdSaveMap_Click(f, 4, panels());
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(dialogs.filtersSeen, std::vector<std::string>{gui::picture_export::kBitmapFilter});
    ASSERT_TRUE(fs::exists(name));
    EXPECT_EQ(bytesOf(name, 2), "BM");
    const QImage img = readBmp(name);
    ASSERT_EQ(img.size(), QSize(8, 6));
    EXPECT_EQ(img.pixelColor(3, 2), QColor(30, 40, 99));  // opaque: a device bitmap has no alpha
    // Exactly one entry in the folder: no second file with an ending added and no temporary file
    // left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.dir()), fs::directory_iterator()), 1);
}

// The type of the file written follows the name's ending; a name without
// a known one gets a bitmap, as always.
TEST_F(SaveSequenceTest, WritesTheTypeTheNameSays) {
    struct Case {
        const char* name;
        const char* magic;
    };
    // The two PNG names show that the case of the ending does not matter; "panel.txt" and "panel"
    // both fall back to a bitmap.
    const Case cases[] = {{"panel.png", "\x89PNG"}, {"PANEL.PNG", "\x89PNG"}, {"panel.bmp", "BM"},
                          {"panel.svg", "<?xm"},    {"panel.txt", "BM"},      {"panel", "BM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path name = dir.dir() / c.name;
        dialogs.saveAnswers.push_back(name.string());
        gui::picture_export::cmdSaveMap_Click(f, 4, panels());
        EXPECT_TRUE(dialogs.messages.empty());
        ASSERT_TRUE(fs::exists(name));
        // Four bytes cover the longest mark. They are cut to the length of the expected one, so
        // "BM" is compared with two bytes only.
        EXPECT_EQ(bytesOf(name, 4).substr(0, std::string(c.magic).size()), c.magic);
        if (std::string(c.magic) == "\x89PNG") {
            const QImage img(QString::fromStdString(name.string()), "PNG");
            ASSERT_EQ(img.size(), QSize(8, 6));
            EXPECT_EQ(qRed(img.pixel(3, 2)), 30);
            EXPECT_EQ(qGreen(img.pixel(3, 2)), 40);
        }
        // Removed so that the next pass cannot find an old file: where the file system ignores
        // case, "panel.png" and "PANEL.PNG" are the same name.
        fs::remove(name);
    }
}

TEST_F(SaveSequenceTest, TheSizeIsTheInnerSizeRoundedHalfToEven) {
    struct Case {
        QSizeF inner;
        QSize written;
    };
    // 8.5 becoming 8 rules out rounding halves up, and 9.5 becoming 10 rules out cutting them off;
    // 3.49 is an ordinary round down to 3.
    const Case cases[] = {{{8.5, 6.5}, {8, 6}}, {{9.5, 3.49}, {10, 3}}, {{1.0, 1.0}, {1, 1}}};
    int n = 0;
    for (const Case& c : cases) {
        panel.size = c.inner;
        const fs::path name = dir.dir() / ("size" + std::to_string(n++) + ".bmp");
        dialogs.saveAnswers.push_back(name.string());
        gui::picture_export::cmdSaveMap_Click(f, 0, panels());
        // The size asked of the panel is checked apart from the size in the file, so capturing at
        // one size and scaling to another would not pass.
        EXPECT_EQ(panel.asked, c.written);
        EXPECT_EQ(readBmp(name).size(), c.written);
    }
}

TEST_F(SaveSequenceTest, ACancelSaysSoAndAFailureSaysWhatFailedAndWritesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        QSizeF size;
        bool fails;
        // How often the panel must have been asked for pixels. It is 0 where the save ends before
        // the capture (a cancel, a panel of no width) and 1 where the capture itself or the
        // writing after it fails.
        int copies;
        std::string message;  // in full, or its start when it ends with the system's reason
        bool reasonFollows;
    };
    const std::string inMissingFolder = (dir.dir() / "no such folder" / "x.bmp").string();
    const std::string fine = (dir.dir() / "fine.bmp").string();
    const std::string notCaptured = "The panel's pixels could not be captured, so no bitmap was saved.";
    const Case cases[] = {
        {"cancelled", std::nullopt, {8, 6}, false, 0, "Dialog was cancelled", false},
        {"folder missing",
         inMissingFolder,
         {8, 6},
         false,
         1,
         "The bitmap cannot be saved as \"" + inMissingFolder + "\": ",
         true},
        {"no pixels", fine, {8, 6}, true, 1, notCaptured, false},
        {"empty panel", fine, {0, 6}, false, 0, notCaptured, false},
        {"empty name",
         std::string(),
         {8, 6},
         false,
         1,
         "The bitmap cannot be saved as \"\": no file name was given.",
         false},
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole loop, so messages and the copy count would add up
        // from case to case without this.
        dialogs.messages.clear();
        panel.copies = 0;
        panel.size = c.size;
        panel.fails = c.fails;
        dialogs.saveAnswers.push_back(c.answer);
        gui::picture_export::cmdSaveMap_Click(f, 1, panels());
        // An assertion rather than an expectation, because the next line reads the first message.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        const std::string& shown = dialogs.messages[0];
        if (c.reasonFollows) {
            // rfind with position 0 tests only the start of the text; the system's reason after it
            // differs between platforms.
            EXPECT_EQ(shown.rfind(c.message, 0), 0u) << c.what << ": " << shown;
            // At least two characters must follow the prefix, so a lone full stop does not count
            // as a reason.
            EXPECT_GT(shown.size(), c.message.size() + 1) << c.what << ": the reason is given";
        } else {
            EXPECT_EQ(shown, c.message) << c.what;
        }
        EXPECT_EQ(panel.copies, c.copies) << c.what;
        // The folder is not cleared between cases, so a file left by one case would fail the later
        // ones too.
        EXPECT_TRUE(fs::is_empty(dir.dir())) << c.what;
    }
}

TEST_F(SaveSequenceTest, AnIndexWithoutAPanelFailsWithTheMessage) {
    // Two ways to have no panel: an empty slot at a valid index, and then, with every slot filled,
    // an index equal to the panel count, which is one past the last.
    gui::picture_export::PanelArray none{};
    dialogs.saveAnswers.push_back((dir.dir() / "x.bmp").string());
    gui::picture_export::cmdSaveMap_Click(f, 2, none);
    dialogs.saveAnswers.push_back((dir.dir() / "y.bmp").string());
    gui::picture_export::cmdSaveMap_Click(f, stats_form::kResultPanelCount, panels());
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(fs::is_empty(dir.dir()));
}

using SaveBitmapTest = WindowTest;

TEST_F(SaveBitmapTest, HistogramsAfterARunAreWrittenAtThePanelsSizeAndNotBlank) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    const fs::path name = files.dir() / "histograms.bmp";
    dialogs.saveAnswers.push_back(name.string());
    click(get<QAbstractButton>("cmdSaveMap(2)"));
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    const QImage img = readBmp(name);
    QWidget* panel = window.panel(2);
    // contentsRect() leaves out the panel's frame, and the pixel ratio turns logical units into
    // device pixels: 300 by 200 at a ratio of 2 makes a bitmap of 600 by 400.
    ASSERT_EQ(img.size(), panel->contentsRect().size() * panel->devicePixelRatioF());
    std::set<QRgb> colours;
    bool red = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            colours.insert(img.pixel(x, y));
            red = red || img.pixelColor(x, y) == QColor(255, 0, 0);
        }
    EXPECT_GT(colours.size(), 3u);
    EXPECT_TRUE(red) << "the histogram bars are in the bitmap";
}

TEST_F(SaveBitmapTest, EveryPanelSavesItsOwnPixelsEvenBeforeARun) {
    // Panel i sits on this tab of SSTab1 (strip 1) or SSTab2 (strip 2).
    const std::pair<const char*, int> tabOf[stats_form::kResultPanelCount] = {
        {"SSTab2", 2}, {"SSTab2", 3}, {"SSTab1", 0}, {"SSTab2", 4}, {"SSTab1", 1},
        {"SSTab2", 4}, {"SSTab1", 2}, {"SSTab2", 5}, {"SSTab2", 6}};
    for (int i = 0; i < stats_form::kResultPanelCount; ++i) {
        // The tab has to be in front first, because isVisible() below is true only when the whole
        // chain of parents is shown.
        showTab(get<QTabWidget>(tabOf[i].first), tabOf[i].second);
        QWidget* panel = window.panel(i);
        ASSERT_TRUE(panel) << i;
        ASSERT_TRUE(panel->isVisible()) << i;
        EXPECT_EQ(panel->objectName(), QStringLiteral("PicMap(%1)").arg(i));
        const fs::path name = files.dir() / ("panel" + std::to_string(i));
        dialogs.saveAnswers.push_back(name.string());
        click(get<QAbstractButton>(("cmdSaveMap(" + std::to_string(i) + ")").c_str()));
        ASSERT_TRUE(dialogs.messages.empty()) << i;
        const QImage img = readBmp(name);
        EXPECT_EQ(img.size(), panel->contentsRect().size() * panel->devicePixelRatioF()) << i;
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
        // A blank panel would give exactly one colour, so two are enough here; no run has drawn
        // anything yet.
        EXPECT_GT(colours.size(), 1u) << "panel " << i << " has its boxes and captions";
    }
}

TEST_F(SaveBitmapTest, CancelWritesNothing) {
    // No answer is queued for the save dialog, which counts as a cancel.
    click(get<QAbstractButton>("cmdSaveMap(0)"));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Dialog was cancelled"});
    EXPECT_FALSE(fs::exists(files.dir() / "panel0"));
}

}  // namespace
}  // namespace tarvel::test
