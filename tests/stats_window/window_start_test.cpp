// The window as it opens: size, captions, tabs in front, and the start state
// of its controls as shown by the widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "window_fixture.h"

namespace tarvel::test {
namespace {

using StartTest = WindowTest;

TEST_F(StartTest, OpensAtTheStartSizeCentredWithItsCaption) {
    const double dpiX = window.screen()->logicalDotsPerInchX();
    const double dpiY = window.screen()->logicalDotsPerInchY();
    EXPECT_EQ(window.width(), gui::stats_window::twipsToPixels(10440, dpiX));
    EXPECT_EQ(window.height(), gui::stats_window::twipsToPixels(9015, dpiY));
    // Nothing in the layout asks for more room than the start size.
    EXPECT_LE(window.minimumSizeHint().width(), window.width());
    // The layout's minimum must fit inside the start size, since a layout that needs more room
    // would push the window beyond it.
    EXPECT_LE(window.minimumSizeHint().height(), window.height());
    const QRect area = window.screen()->availableGeometry();
    // Centred; whether on its frame or its inside depends on when the
    // platform knows the frame, so the frame's width is the tolerance.
    const int slack = 1 + std::max(window.frameGeometry().width() - window.width(),
                                   window.frameGeometry().height() - window.height());
    // QRect::center() gives whole pixels, so the slack keeps at least one pixel for rounding even
    // when the window has no frame.
    EXPECT_NEAR(window.geometry().center().x(), area.center().x(), slack);
    EXPECT_NEAR(window.geometry().center().y(), area.center().y(), slack);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvel Statistics"));
    EXPECT_EQ(window.objectName(), QStringLiteral("frmShapetoXYZ"));
}

// A twip is 1/1440 inch, so pixels are twips * dpi / 1440: 10440 * 96 / 1440 = 696, and at 144 dpi
// the same length gives 1044. All four cases divide evenly, so none of them depends on how a
// fraction is rounded.
TEST(TwipsTest, ConvertAtTheLogicalResolution) {
    EXPECT_EQ(gui::stats_window::twipsToPixels(10440, 96), 696);
    EXPECT_EQ(gui::stats_window::twipsToPixels(9015, 96), 601);
    EXPECT_EQ(gui::stats_window::twipsToPixels(10440, 144), 1044);
    EXPECT_EQ(gui::stats_window::twipsToPixels(1440, 120), 120);
}

TEST_F(StartTest, TabStripsCarryTheirCaptionsWithTheFirstTabInFront) {
    struct Strip {
        const char* name;
        QStringList captions;
    };
    const Strip strips[] = {
        {"SSTab1", {"Histograms", "Plots", "Analysis"}},
        {"SSTab2", {"Means", "Medians", "Field 1 Map", "Field 2 Map", "Analysis", "Spatial", "Cleaning"}},
        {"SSTab3", {"Regression", "Filtration", "Spatial", "Cleaning"}},
    };
    for (const Strip& s : strips) {
        auto* tabs = get<QTabWidget>(s.name);
        // get() records a missing widget as a failure but still returns null, so the test has to
        // stop here before it uses the pointer.
        ASSERT_TRUE(tabs);
        QStringList shown;
        for (int i = 0; i < tabs->count(); ++i) shown << tabs->tabText(i);
        // The whole list is compared, so an added, missing, renamed or reordered tab fails.
        EXPECT_EQ(shown, s.captions) << s.name;
        EXPECT_EQ(tabs->currentIndex(), 0) << s.name;
    }
}

TEST_F(StartTest, FramesShowTheirCaptionsExactly) {
    QStringList titles;
    // findChildren searches at any depth, so frames nested in tabs or in other frames are
    // collected too. The titles are only searched afterwards, so further frames do no harm.
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) titles << g->title();
    // Three of these captions begin with a space, and the match is exact, so the space has to be
    // there.
    for (const char* t : {"Field 1", "Field 2", "Equivalence of Histograms", " Equivalence of Slopes",
                          " Equivalence of Variances", " Equivalence of Means", "Equivalence of Medians",
                          "Testing for Normality"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(t))) << "no frame \"" << t << "\"";
    // The slope sub-frames carry their caption at their left.
    for (const char* t : {"Field 1 versus 0", "Field 2 versus 0", "Field 1 vs Field 2"}) {
        // These sub-frames have their caption as object name too, so one string both finds the
        // frame and checks the label inside it.
        auto* sub = get<QFrame>(t);
        ASSERT_TRUE(sub);
        QStringList texts;
        for (QLabel* l : sub->findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
        // The count is exact and covers every depth: an editable combo box placed in the frame
        // would add its own inner line edit and break it.
        EXPECT_EQ(sub->findChildren<QLineEdit*>().size(), 3) << t;
    }
}

TEST_F(StartTest, ControlsShowTheStartState) {
    EXPECT_EQ(get<QComboBox>("cmbSF")->currentText(), "Select Shape File for First Field");
    EXPECT_EQ(get<QComboBox>("cmbSF2")->currentText(), "Select Shape File for Second Field");
    // The prompt is the box's edit text and not an entry, so the list is empty although
    // currentText() is not.
    EXPECT_EQ(get<QComboBox>("cmbSF")->count(), 0);
    for (const char* name : {"cmbSource", "cmbRegress", "cmbRange2"}) {
        auto* box = get<QComboBox>(name);
        // Here the list does have one entry, the hint, while the text shown for cmbSource below is
        // still "Yield Column": opening the window must not select the hint.
        ASSERT_EQ(box->count(), 1) << name;
        EXPECT_EQ(box->itemText(0), "Select column to be populated") << name;
    }
    EXPECT_EQ(get<QComboBox>("cmbSource")->currentText(), "Yield Column");
    EXPECT_EQ(get<QComboBox>("cmbRange")->currentText(), "Constraint Column");
    // The trailing space belongs to the caption, as it does for lblMap2.
    EXPECT_EQ(get<QLabel>("lblSource")->text(), "Yield Column ");
    EXPECT_EQ(get<QLabel>("lblMap2")->text(), "Map 2 ");
    EXPECT_EQ(textOf("txtScaleY"), "1.0");
    EXPECT_EQ(textOf("txtIter"), "20");
    EXPECT_EQ(textOf("txtLthresh"), "0");
    EXPECT_EQ(textOf("txtUThresh"), "99999");
    // The number in brackets is part of the object name, so each member of such a group is looked
    // up as a widget of its own.
    EXPECT_EQ(textOf("txtGProb(0)"), "0.01");
    EXPECT_EQ(textOf("txtGProb(4)"), "0.005");
    EXPECT_EQ(textOf("txtFixed95(2)"), "0.95");
    EXPECT_TRUE(get<QLineEdit>("txtFixed05(1)")->isReadOnly());
    EXPECT_TRUE(get<QCheckBox>("chkProb(3)")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("chkPlotGraphs")->isChecked());
    EXPECT_EQ(get<QPushButton>("cmdYScale")->text(), "^^ |");
    EXPECT_EQ(get<QPushButton>("cmdXScale")->text(), "---  > >");
    EXPECT_EQ(get<QPushButton>("cmdExecute")->text(), "Calculate Statistics");
    EXPECT_EQ(get<QPushButton>("cmdSaveMap(5)")->text(), "Save Bitmap");
    // "Cleaning": unticked, every filter ticked with its name and its main
    // setting, each column list holding "(none)" only.
    EXPECT_EQ(get<QCheckBox>("chkClean")->text(), "Clean Yield Data");
    EXPECT_FALSE(get<QCheckBox>("chkClean")->isChecked());
    EXPECT_EQ(get<QCheckBox>("chkCleanFilter(0)")->text(), "position");
    EXPECT_EQ(get<QCheckBox>("chkCleanFilter(9)")->text(), "local");
    // The loop runs to the form's own filter count, so a filter added there needs its tick box and
    // setting here as well. The settings only have to be filled in; their values are not compared.
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        const std::string name = "chkCleanFilter(" + std::to_string(k) + ")";
        EXPECT_TRUE(get<QCheckBox>(name.c_str())->isChecked()) << name;
        const std::string value = "txtCleanSetting(" + std::to_string(k) + ")";
        EXPECT_FALSE(textOf(value.c_str()).isEmpty()) << value;
    }
    for (const char* name : {"cmbCleanColumn(0)", "cmbCleanColumn2(5)"}) {
        auto* box = get<QComboBox>(name);
        ASSERT_EQ(box->count(), 1) << name;
        EXPECT_EQ(box->currentText(), "(none)") << name;
    }
    EXPECT_EQ(get<QPushButton>("cmdSaveMap(8)")->text(), "Save Bitmap");
}

TEST_F(StartTest, OptionsStripKeepsItsPlaceOnEveryTab) {
    auto* strip = get<QTabWidget>("SSTab3");
    QWidget* below = get<QWidget>("thresholdPanel");
    // Both places are taken before any tab is changed. A page that asked for more room than the
    // others could stretch the strip and push the panel below it, and the comparison on each tab
    // would show that.
    const QRect stripAt = strip->geometry(), belowAt = below->geometry();
    for (int tab = 0; tab < strip->count(); ++tab) {
        showTab(strip, tab);
        EXPECT_EQ(strip->geometry(), stripAt) << "tab " << tab;
        EXPECT_EQ(below->geometry(), belowAt) << "tab " << tab;
    }
}

TEST_F(StartTest, DisabledControlsAreGreyedAndHiddenOnesHidden) {
    // isEnabled() is also false when a parent is disabled, so this holds whether a control is
    // greyed by itself or together with its container.
    for (const char* name : {"chkRLS", "txtIter", "lblIter", "cmbRegress", "cmbRegress2", "txtScaleX",
                             "txtScaleX2", "lblRegress", "lblScaleX2", "lblMap1", "lblMap2"})
        EXPECT_FALSE(get<QWidget>(name)->isEnabled()) << name;
    for (const char* name : {"chkPlotGraphs", "cmbSource", "txtScaleY", "cmdExecute", "cmdQuit"})
        EXPECT_TRUE(get<QWidget>(name)->isEnabled()) << name;
    // isHidden() is asked instead of isVisible(), which is also false for a widget that merely
    // sits on a tab behind the front one. These have to be hidden in their own right, and those in
    // the next list must not be.
    for (const char* name : {"txtLowerLimit", "txtUpperLimit", "lblLowerLimit", "lblUpperLimit",
                             "cmdResetThresholds", "txtGProb(4)", "cmdReCalc(0)", "cmdReCalc(3)",
                             "txtHistMin", "txtHistMax", "txtYH1", "txtLineMax", "Picture3", "Picture4"})
        EXPECT_TRUE(get<QWidget>(name)->isHidden()) << name;
    for (const char* name : {"cmbRange", "cmbRange2", "Picture1", "Picture2", "picHist(1)"})
        EXPECT_FALSE(get<QWidget>(name)->isHidden()) << name;
}

TEST_F(StartTest, FieldColoursMarkTheTwoFields) {
    // Reads the colour from the palette and paints nothing, so it proves what was assigned, not
    // what is drawn.
    auto background = [&](const char* name) { return get<QWidget>(name)->palette().color(QPalette::Window); };
    EXPECT_EQ(background("fraFile1"), QColor(224, 224, 224));
    EXPECT_EQ(background("fraFile2"), QColor(192, 192, 255));
    // The result frames repeat the colour of the field they belong to: 0 matches fraFile1 and 3
    // matches fraFile2.
    EXPECT_EQ(background("fraResult(0)"), QColor(224, 224, 224));
    EXPECT_EQ(background("fraResult(3)"), QColor(192, 192, 255));
    EXPECT_EQ(background("thresholdPanel"), QColor(192, 192, 192));
}

TEST_F(StartTest, ColourButtonsShowTheirColours) {
    // Unlike the palette check for the frames, this renders the button and reads the middle pixel
    // of the picture. Text or an icon drawn across the middle would change the result.
    auto centre = [&](const char* name) {
        QWidget* w = get<QWidget>(name);
        return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2);
    };
    EXPECT_EQ(centre("cmdMinColor"), QColor(255, 255, 0));
    EXPECT_EQ(centre("cmdMaxColor"), QColor(0, 64, 0));
}

}  // namespace
}  // namespace tarvel::test
