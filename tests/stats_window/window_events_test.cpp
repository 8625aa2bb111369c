// The window's events driven by clicks: choosing files, the option switches,
// a run and what it shows, the recalculation buttons, the colour buttons,
// "Quit", and that no failure escapes as a crash.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "common/number_text.h"
#include "gui/kit/caption_group_box.h"
#include "forms/stats_form/result_boxes.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

using FileChoiceTest = WindowTest;

// The thresholds are typed first, so that 0 and 99999 afterwards can only come from the reset.
// Fields count from 0 in chooseFile and Fmap but from 1 in captions: index 1 is field 2.
TEST_F(FileChoiceTest, ChoosingAFileFillsTheColumnListsAndResetsTheThresholds) {
    type(get<QLineEdit>("txtLthresh"), "12");
    type(get<QLineEdit>("txtUThresh"), "80");
    ASSERT_EQ(f.txtLthresh.text, "12");  // an edit reaches the form at once

    chooseFile(1, field2);
    EXPECT_TRUE(dialogs.messages.empty());
    // The yield, regressor and range lists are all filled from the one file, each entry being the
    // column's index, a dash and its name.
    for (const char* name : {"cmbSource2", "cmbRegress2", "cmbRange2"}) {
        auto* box = get<QComboBox>(name);
        ASSERT_EQ(box->count(), 3) << name;
        EXPECT_EQ(box->itemText(0), "0 - YIELD") << name;
        EXPECT_EQ(box->itemText(1), "1 - ELEV") << name;
        EXPECT_EQ(box->itemText(2), "2 - SPEED") << name;
    }
    EXPECT_EQ(textOf("txtLthresh"), "0");
    EXPECT_EQ(textOf("txtUThresh"), "99999");
    EXPECT_EQ(get<QComboBox>("cmbSF2")->currentText().toStdString(), field2);
    EXPECT_EQ(get<gui::kit::CaptionGroupBox>("fraFile2")->caption().toStdString(), field2);
    // Field 1 is untouched.
    EXPECT_EQ(get<QComboBox>("cmbSource")->count(), 1);
    EXPECT_EQ(get<QGroupBox>("fraFile1")->title(), "Field 1");
    EXPECT_EQ(f.Fmap[1].NumLayers(), 1);
    EXPECT_EQ(f.Fmap[0].NumLayers(), 0);
}

// A file, a column and a threshold are set up first, because a newly chosen file would change all
// three; each is then checked to have survived the cancel.
TEST_F(FileChoiceTest, ACancelledDialogSaysSoAndChangesNothing) {
    chooseFile(0, field1);
    choose(get<QComboBox>("cmbSource"), 0);
    type(get<QLineEdit>("txtUThresh"), "80");

    click(get<QAbstractButton>("picSF"));  // no answer queued: cancelled
    ASSERT_EQ(dialogs.messages, std::vector<std::string>{"Dialog was cancelled"});
    EXPECT_EQ(textOf("txtUThresh"), "80");
    // Still one entry: the cancel added no path to the list.
    EXPECT_EQ(get<QComboBox>("cmbSF")->count(), 1);
    EXPECT_EQ(get<QComboBox>("cmbSource")->currentText(), "0 - YIELD");
    EXPECT_EQ(get<gui::kit::CaptionGroupBox>("fraFile1")->caption().toStdString(), field1);
    EXPECT_EQ(f.Fmap[0].NumLayers(), 1);
}

// The path stays on screen although opening failed, so the user can see which file the message is
// about. The message counts fields from 1.
TEST_F(FileChoiceTest, AFileThatCannotBeReadEndsWithTheMessage) {
    const std::string missing = files.dir().string() + "/missing.shp";
    chooseFile(0, missing);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Field 1: the shapefile \"" + missing +
                                                         "\" cannot be opened: the file was not found."});
    EXPECT_EQ(get<QComboBox>("cmbSource")->count(), 1);  // columns not read
    EXPECT_EQ(get<QComboBox>("cmbSF")->currentText().toStdString(), missing);
}

// Typing into the yield box counts as a new column and resets the thresholds, unlike a choice from
// the list, which the next test covers.
TEST_F(FileChoiceTest, EditingTheYieldColumnResetsTheThresholds) {
    chooseFile(0, field1);
    choose(get<QComboBox>("cmbSource"), 1);  // typing then replaces a chosen entry
    type(get<QLineEdit>("txtLthresh"), "5");
    typeInCombo(get<QComboBox>("cmbSource"), "YIELD");
    EXPECT_EQ(f.cmbSource.text, "YIELD");
    // Typed text is no list entry, even though "0 - YIELD" contains it, so the index chosen before
    // must be dropped.
    EXPECT_EQ(f.cmbSource.listIndex, -1);
    EXPECT_EQ(textOf("txtLthresh"), "0");
    EXPECT_EQ(get<QComboBox>("cmbSource")->currentText(), "YIELD");  // the typing stays
}

// The box is editable, so choosing an entry changes its text as well; the window must tell this
// from typing, or the 5 would be reset to 0.
TEST_F(FileChoiceTest, ChoosingAColumnFromTheListKeepsTheThresholds) {
    chooseFile(0, field1);
    type(get<QLineEdit>("txtLthresh"), "5");
    choose(get<QComboBox>("cmbSource"), 2);
    EXPECT_EQ(f.cmbSource.listIndex, 2);
    EXPECT_EQ(f.cmbSource.text, "2 - SPEED");
    EXPECT_EQ(textOf("txtLthresh"), "5");
}

using SwitchTest = WindowTest;

// The switch only enables and disables its eleven dependants. It neither ticks the robust fit when
// turned on nor clears a typed scale when turned off.
TEST_F(SwitchTest, RegressionAnalysisEnablesTheRegressorControlsWithoutClearingThem) {
    const char* controlled[] = {"chkRLS",     "lblIter",     "txtIter",   "lblRegress",
                                "lblScaleX",  "cmbRegress",  "txtScaleX", "lblRegress2",
                                "lblScaleX2", "cmbRegress2", "txtScaleX2"};
    auto* tick = get<QCheckBox>("chkPlotGraphs");
    click(tick);
    EXPECT_EQ(f.chkPlotGraphs.value, 1);
    for (const char* name : controlled) EXPECT_TRUE(get<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(get<QCheckBox>("chkRLS")->isChecked());

    type(get<QLineEdit>("txtScaleX"), "2.5");
    click(tick);
    EXPECT_EQ(f.chkPlotGraphs.value, 0);
    for (const char* name : controlled) EXPECT_FALSE(get<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(textOf("txtScaleX"), "2.5");
}

TEST_F(SwitchTest, ConfineToRangeShowsAndHidesTheLimits) {
    // The limits' page must be in front: isVisible is false for widgets on a tab page that is
    // behind, whatever the check box says.
    showTab(get<QTabWidget>("SSTab3"), 1);
    const char* limits[] = {"txtLowerLimit", "txtUpperLimit", "lblLowerLimit", "lblUpperLimit"};
    click(get<QCheckBox>("chkLimits"));
    for (const char* name : limits) EXPECT_TRUE(get<QWidget>(name)->isVisible()) << name;
    EXPECT_EQ(textOf("txtUpperLimit"), "99999");
    click(get<QCheckBox>("chkLimits"));
    for (const char* name : limits) EXPECT_FALSE(get<QWidget>(name)->isVisible()) << name;
    // The range column itself does not depend on the check box; only its limits come and go.
    EXPECT_TRUE(get<QWidget>("cmbRange")->isVisible());
}

// showTab changes only the widget, so the form's tab index can follow only through the window's
// signal handling.
TEST_F(SwitchTest, TabChoicesReachTheForm) {
    showTab(get<QTabWidget>("SSTab2"), 3);
    EXPECT_EQ(f.SSTab2.tab, 3);
}

using stats_form::resultBoxes;

using RunTest = WindowTest;

// Each result box is looked up by its widget name and compared with the form's text, so a box the
// window forgets to refresh fails here. isHidden is used for the controls because it ignores tab
// pages that are merely behind.
TEST_F(RunTest, CalculateFillsEveryBoxOnScreenWithTheFormsText) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(textOf("txtNum(0)"), "120");
    for (const auto& [name, box] : resultBoxes(f)) {
        const QString shown = textOf(name.c_str());
        EXPECT_EQ(shown.toStdString(), box->text) << name;
        // The empirical value for a typed probability comes with "-->>" only.
        if (name != "txtProb(2)" && name != "txtProb(3)") {
            EXPECT_FALSE(shown.isEmpty()) << name;
        }
    }
    // What the run shows, the window shows.
    for (const char* name : {"cmdReCalc(0)", "cmdReCalc(3)", "cmdResetThresholds", "txtGProb(4)",
                             "txtHistMin", "txtLineMax", "Picture3", "Picture4"})
        EXPECT_FALSE(get<QWidget>(name)->isHidden()) << name;
    EXPECT_FALSE(f.picHist[0].commands().empty());
    EXPECT_FALSE(f.picLine[1].commands().empty());
    EXPECT_EQ(f.Fmap[0].NumLayers(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy cursor is gone again
}

// The argument false prepares the run without the robust fit. Picture1 is checked too, to show
// that the run did not simply hide every strip.
TEST_F(RunTest, WithoutTheRobustFitItsStripsStayHidden) {
    prepareRun(false);
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_TRUE(get<QWidget>("Picture3")->isHidden());
    EXPECT_TRUE(get<QWidget>("Picture4")->isHidden());
    EXPECT_FALSE(get<QWidget>("Picture1")->isHidden());
}

// Both files are loaded but no column is chosen from the filled lists, so the run must stop before
// it counts any points. The message is compared exactly, including its two spaces.
TEST_F(RunTest, AMissingColumnChoiceEndsWithItsMessage) {
    chooseFile(0, field1);
    chooseFile(1, field2);
    pressCalculate();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Specify  Source Column"});
    EXPECT_EQ(textOf("txtNum(0)"), "");
}

TEST_F(RunTest, RecalculateShowsTheNewExceedanceValue) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    for (int i : {0, 3}) {
        const std::string name = "txtProb(" + std::to_string(i) + ")";
        // Taken after the run, so a difference below is due to the recalculation alone.
        const QString before = textOf(name.c_str());
        type(get<QLineEdit>(("txtGProb(" + std::to_string(i) + ")").c_str()), "0.2");
        click(get<QAbstractButton>(("cmdReCalc(" + std::to_string(i) + ")").c_str()));
        EXPECT_TRUE(dialogs.messages.empty());
        // Equality with the form shows that the box was refreshed; the inequality shows that the
        // value really changed. A stale screen or an idle button fails one of the two.
        EXPECT_EQ(textOf(name.c_str()).toStdString(), f.txtProb[i].text);
        EXPECT_NE(textOf(name.c_str()), before) << name;
    }
}

TEST_F(RunTest, ResetThresholdsSetsNewOnesAndRunsAgain) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    // The button works from this probability, so it is typed before the click.
    type(get<QLineEdit>("txtGProb(4)"), "0.05");
    click(get<QAbstractButton>("cmdResetThresholds"));
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    // The new limits are not predicted, only shown to differ from the defaults; the lower point
    // count at the end shows that they took effect.
    EXPECT_NE(textOf("txtLthresh"), "0");
    EXPECT_NE(textOf("txtUThresh"), "99999");
    // Compared again because the button starts a second run, whose results must reach the screen
    // as well.
    for (const auto& [name, box] : resultBoxes(f))
        EXPECT_EQ(textOf(name.c_str()).toStdString(), box->text) << name;
    // The run again dropped the points outside the new thresholds.
    EXPECT_LT(textOf("txtNum(0)").toInt(), 120);
}

// The two axes keep separate counters: after two presses for y, the first press for x gives 1, not
// 3. No run is needed for this.
TEST_F(RunTest, AxisButtonsStepTheirRules) {
    click(get<QAbstractButton>("cmdYScale"));
    EXPECT_EQ(f.state.yScaleMode, 1);
    click(get<QAbstractButton>("cmdYScale"));
    EXPECT_EQ(f.state.yScaleMode, 2);
    click(get<QAbstractButton>("cmdXScale"));
    EXPECT_EQ(f.state.xScaleMode, 1);
}

using ColourTest = WindowTest;

// Reads the colour as painted, not a stored property, so a form colour that never reaches the
// screen is caught.
QColor centreOf(QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2); }

TEST_F(ColourTest, AChosenColourBecomesTheButtonsColour) {
    // Dialog answers are queued before the click that uses them; with an empty queue the dialog
    // counts as cancelled.
    dialogs.colorAnswers.push_back(rgb(10, 20, 200));
    click(get<QAbstractButton>("cmdMinColor"));
    EXPECT_EQ(f.cmdMinColor.backColor, rgb(10, 20, 200));
    EXPECT_EQ(centreOf(get<QWidget>("cmdMinColor")), QColor(10, 20, 200));

    dialogs.colorAnswers.push_back(rgb(250, 0, 0));
    click(get<QAbstractButton>("cmdMaxColor"));
    EXPECT_EQ(centreOf(get<QWidget>("cmdMaxColor")), QColor(250, 0, 0));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Unlike a cancelled file dialog, which reports itself, a cancelled colour dialog must leave no
// message.
TEST_F(ColourTest, ACancelledColourDialogChangesNothingSilently) {
    click(get<QAbstractButton>("cmdMaxColor"));  // no answer queued: cancelled
    EXPECT_EQ(f.cmdMaxColor.backColor, rgb(0, 64, 0));
    EXPECT_EQ(centreOf(get<QWidget>("cmdMaxColor")), QColor(0, 64, 0));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ColourTest, ResetRestoresYellowAndDarkGreen) {
    // Neither queued colour is a default, so yellow and dark green at the end can only come from
    // the reset button.
    dialogs.colorAnswers.push_back(rgb(1, 2, 3));
    dialogs.colorAnswers.push_back(rgb(4, 5, 6));
    click(get<QAbstractButton>("cmdMinColor"));
    click(get<QAbstractButton>("cmdMaxColor"));
    click(get<QAbstractButton>("cmdResetColors"));
    EXPECT_EQ(centreOf(get<QWidget>("cmdMinColor")), QColor(255, 255, 0));
    EXPECT_EQ(centreOf(get<QWidget>("cmdMaxColor")), QColor(0, 64, 0));
}

TEST_F(ColourTest, NewColoursReachTheMapsOnlyAtTheNextRun) {
    prepareRun();
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty());
    // The revision shows whether the map was touched at all, so an early recolouring is noticed
    // even before any colours are compared.
    const unsigned before = f.Fmap[0].revision();
    // A copy, not a reference: the second run replaces the layer's colours, and a reference would
    // compare them with themselves.
    const std::vector<Rgb> firstColours = f.Fmap[0].layers().front().shapeFillColors;
    dialogs.colorAnswers.push_back(rgb(255, 0, 255));
    click(get<QAbstractButton>("cmdMinColor"));
    // The button has its new colour by now, but the map must wait for the next run.
    EXPECT_EQ(f.Fmap[0].revision(), before);
    pressCalculate();
    EXPECT_NE(f.Fmap[0].revision(), before);
    EXPECT_NE(f.Fmap[0].layers().front().shapeFillColors, firstColours);
}

// Dialogs that note the cursor shown while a message is up.
class CursorNotingDialogs : public form_kit::ScriptedDialogs {
public:
    // Notes the cursor before passing the call on, while the dialog would be up. Without an
    // override cursor it records the arrow, so the arrow stands for "not busy".
    void message(const std::string& text) override {
        const QCursor* c = QApplication::overrideCursor();
        shapes.push_back(c ? c->shape() : Qt::ArrowCursor);
        ScriptedDialogs::message(text);
    }
    // The same note for the colour dialog, which a quick control opens without starting a run.
    std::optional<Rgb> chooseColor(Rgb current) override {
        const QCursor* c = QApplication::overrideCursor();
        shapes.push_back(c ? c->shape() : Qt::ArrowCursor);
        return ScriptedDialogs::chooseColor(current);
    }
    // One entry for each message or colour dialog, in the order they came up.
    std::vector<Qt::CursorShape> shapes;
};

// Builds its own form and window because they need the cursor-noting dialogs. The three are
// declared in order of dependence, so the window goes first and the dialogs last.
TEST(BusyCursorTest, IsShownWhileARunWorksAndGoneAfter) {
    CursorNotingDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    gui::stats_window::StatsWindow w(f);
    w.show();
    click(widget<QAbstractButton>(w, "cmdExecute"));  // no field chosen: the run ends with a message
    // The size is asserted before the entry is read, since a run that showed no message would
    // leave the vector empty.
    ASSERT_EQ(dialogs.shapes.size(), 1u);
    EXPECT_EQ(dialogs.shapes[0], Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // No colour is queued, so this dialog is cancelled, but its cursor is noted first.
    click(widget<QAbstractButton>(w, "cmdMinColor"));  // a quick control: no busy cursor
    ASSERT_EQ(dialogs.shapes.size(), 2u);
    EXPECT_EQ(dialogs.shapes[1], Qt::ArrowCursor);
}

using ButtonsTest = WindowTest;

// The fixture counts the quit requests, so the test process itself goes on. The map view button is
// pressed first and must neither quit nor show a message.
TEST_F(ButtonsTest, QuitEndsTheProgramAndMapviewAsksNothing) {
    click(get<QAbstractButton>("cmdMapView"));
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    click(get<QAbstractButton>("cmdQuit"));
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(ButtonsTest, NothingTypedIntoTheBoxesCrashesARun) {
    // The boxes are filled after this, since choosing a field file would put the thresholds back
    // to 0 and 99999.
    prepareRun();
    // The exponent is far beyond the range of a double, about 1.8e308, and a letter follows it;
    // "-abc" below has a sign but no digits.
    for (const char* name : {"txtScaleY", "txtIter", "txtGProb(0)", "txtLthresh"})
        type(get<QLineEdit>(name), "1e999x");
    type(get<QLineEdit>("txtUThresh"), "-abc");
    pressCalculate();
    // The run may succeed or stop with messages; either is accepted. Any message must have text
    // and must not show a failed number as "nan", and the busy cursor must be gone in both cases.
    for (const std::string& m : dialogs.messages) {
        EXPECT_EQ(m.find("nan"), std::string::npos) << m;
        EXPECT_FALSE(m.empty());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The threshold strip below the options tabs stays where it is whichever
// tab is in front and whether or not "Confine to Range" shows its limits,
// so that a click lands in the box it was aimed at; at the start size and
// maximised, before and after a run.
using OptionsStripTest = WindowTest;

TEST_F(OptionsStripTest, TheThresholdStripStaysPutOnEveryOptionsTab) {
    auto* tabs = get<QTabWidget>("SSTab3");
    auto* limits = get<QCheckBox>("chkLimits");
    ASSERT_TRUE(tabs && limits);
    // Where the threshold boxes are, on each tab, limits hidden and shown.
    auto places = [&] {
        // Collects three rectangles for each tab, first with the limits hidden, then shown, always
        // in the same order of names; the comparison below relies on that order.
        std::vector<QRect> at;
        for (bool shown : {false, true}) {
            // An earlier call leaves the limits shown, so the box is clicked only when its state
            // differs. Its tab must be in front for the click to land.
            if (limits->isChecked() != shown) {
                showTab(tabs, 1);
                click(limits);
            }
            for (int i = 0; i < tabs->count(); ++i) {
                showTab(tabs, i);
                settle();
                for (const char* name : {"txtLthresh", "txtUThresh", "cmdMinColor"}) {
                    auto* w = get<QWidget>(name);
                    // Positions are taken in window coordinates, so a shift of any parent in
                    // between is seen too, not only one inside the strip.
                    at.emplace_back(w->mapTo(&window, QPoint(0, 0)), w->size());
                }
            }
        }
        return at;
    };
    const struct {
        const char* what;
        bool run, maximised;
    } cases[] = {{"start", false, false},
                 {"maximised", false, true},
                 {"after a run", true, false},
                 {"after a run, maximised", true, true}};
    // The cases share one window and run in this order: the two without a run must come first,
    // because a run's results stay on screen.
    for (const auto& c : cases) {
        if (c.run) {
            prepareRun(true);
            pressCalculate();
        }
        if (c.maximised) window.showMaximized();
        else window.showNormal();
        settle();
        const std::vector<QRect> at = places();
        // The first three rectangles are the reference. Index 7, for example, is compared with 7 %
        // 3 = 1, both being txtUThresh. Sizes differ between cases, so places are compared only
        // within one.
        for (std::size_t i = 3; i < at.size(); ++i) EXPECT_EQ(at[i], at[i % 3]) << c.what << ", place " << i;
    }
}

// The "Spatial" page after a run: every number shows whole in its box (four
// significant digits, with an exponent when needed; the form keeps the whole
// text), every caption shows whole, and nothing lies beyond the page's width,
// at the start size and maximised.
using SpatialPageTest = WindowTest;

TEST_F(SpatialPageTest, NumbersCaptionsAndChartsShowWholeAtTheStartSizeAndMaximised) {
    prepareRun(true);
    // The spatial analysis has to be switched on before the run, or its boxes would have nothing
    // to show.
    click(get<QCheckBox>("chkSpatial"));
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    // An empty text would give no number to compare, so it ends the test here.
    ASSERT_NE(f.txtMoranI[0].text.size(), 0u);
    // The box shows the form's number cut to four significant digits, while the form itself must
    // hold the longer text.
    EXPECT_EQ(get<QLineEdit>("txtMoranI(0)")->text().toStdString(),
              significantText(leadingNumber(f.txtMoranI[0].text), 4));
    EXPECT_GT(f.txtMoranI[0].text.size(), 6u) << "the form keeps the whole text";
    // The page must be in front: otherwise isVisible is false for all its widgets and the loops
    // below would skip every check.
    showTab(get<QTabWidget>("SSTab2"), 5);
    auto* page = get<QWidget>("PicMap(7)");
    ASSERT_TRUE(page);
    // Widths are measured against the page's parent, the area that shows it, so a page wider than
    // that area cannot hide an overflow.
    QWidget* viewport = page->parentWidget();
    for (bool maximised : {false, true}) {
        if (maximised) window.showMaximized();
        // The layout must have taken the new size before anything is measured.
        settle();
        const char* size = maximised ? "maximised" : "start size";
        for (QLineEdit* box : page->findChildren<QLineEdit*>()) {
            if (!box->isVisible()) continue;
            // Four pixels of the width are kept free: in a box 60 wide inside, the text may take
            // at most 56.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->contentsRect().width() - 4)
                << size << ": " << box->objectName().toStdString() << " \"" << box->text().toStdString()
                << "\"";
        }
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            // A wrapping label may break between words, so each word must fit by itself; a label
            // on one line needs the full width of its size hint.
            if (label->wordWrap()) {
                for (const QString& word : label->text().split(u' '))
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width())
                        << size << ": " << label->text().toStdString();
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << size << ": " << label->text().toStdString();
            }
        }
        // findChildren also returns nested widgets, whose own coordinates are relative to their
        // parents, so each rectangle is mapped to the viewport first.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
            EXPECT_GE(r.left(), 0) << size << ": " << w->objectName().toStdString();
            // QRect's right edge is the last column inside it, so in a viewport 800 wide the
            // largest allowed value is 799.
            EXPECT_LE(r.right(), viewport->width() - 1) << size << ": " << w->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace tarvel::test
