// The viewer window's grid and contour controls offscreen: the contour
// options frame waiting for "Continue", the options it passes on, the
// methods' tips, "Save Layer" in Frame12, and the progress dialog's Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <set>

#include "viewer_fixture.h"

namespace tarvel::test {
namespace {

// Drives the grid and contour controls through the viewer's widgets and compares the form, the
// legend and the made layers with what a user would see. The tests enter the viewer first, because
// the fixture's lookup searches the window that this sets. Creating contours blocks inside its
// click until "Continue", so the answers are queued beforehand and run within that wait. The
// progress test works on the prompts object directly and finds the dialog among Qt's widgets.
TEST_F(ViewerWindowTest, ContourOptionsWaitForContinueAndMakeTheTwoLayers) {
    enterMapview();
    addLayer(fieldA);
    clickEntry(1);
    bool frameShown = false;
    int tabShown = -1;
    // Queued before the click on cmdCreateContour, which does not return until "Continue" is
    // pressed. The timer fires inside that nested wait, so the locals captured by reference are
    // still alive.
    QTimer::singleShot(0, [&] {
        frameShown = get<QWidget>("fraContourToUse")->isVisible();
        tabShown = form().SSTab3.tab;
        type(get<QLineEdit>("txtContourInterval"), "20 kg");
        click(get<QAbstractButton>("Option3(3)"));
        click(get<QAbstractButton>("chkFilledContours"));
        choose(get<QComboBox>("cmbContourToUse"), 0);
        click(get<QAbstractButton>("cmdContourReturn"));
    });
    click(get<QAbstractButton>("cmdCreateContour"));
    EXPECT_TRUE(frameShown);
    EXPECT_EQ(tabShown, 2);
    EXPECT_FALSE(get<QWidget>("fraContourToUse")->isVisible());
    EXPECT_EQ(prompts.waiting(), 0);
    // New entries go in on top: the field that stood at 0 is now at 2, below its surface and the
    // contours.
    ASSERT_EQ(form().lvLegend.count(), 3) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    const std::string name = form().lvLegend.items[2].text;
    EXPECT_EQ(form().lvLegend.items[1].text, name + " V IDW2");
    EXPECT_EQ(form().lvLegend.items[0].text, name + " V IDW2 contours");
    // Filled bands from multiples of 20 (the lowest from the surface's minimum).
    const map::Shapefile* bands = form().Map1.GetObject(form().lvLegend.items[0].tag);
    ASSERT_TRUE(bands && bands->NumShapes() > 0);
    // The set sorts the levels and merges bands that share one, so begin() is the lowest.
    const std::set<double> levels(bands->NumericCells(0).values.begin(), bands->NumericCells(0).values.end());
    // With a single level the loop below would have nothing to check and would pass without proof.
    ASSERT_GE(levels.size(), 2u);
    for (auto it = std::next(levels.begin()); it != levels.end(); ++it)
        EXPECT_EQ(std::fmod(*it, 20.0), 0.0) << *it;
    // The legend shows the new entries.
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->topLevelItemCount(), 3);
}

TEST_F(ViewerWindowTest, SmoothEnablesDegreeAndTheMethodsHaveTheirFullNames) {
    enterMapview();
    auto* degree = get<QLineEdit>("txtSmooth");
    EXPECT_FALSE(degree->isEnabled());
    click(get<QAbstractButton>("chkSmoothContours"));
    EXPECT_TRUE(degree->isEnabled());
    EXPECT_TRUE(get<QWidget>("lblSmooth")->isEnabled());
    click(get<QAbstractButton>("chkSmoothContours"));
    EXPECT_FALSE(degree->isEnabled());
    EXPECT_EQ(get<QWidget>("Option3(0)")->toolTip(), "Inverse Distance Weighting, power 1");
    EXPECT_EQ(get<QWidget>("Option3(1)")->toolTip(), "Circular Fixed Window Average Interpolation");
    EXPECT_EQ(get<QWidget>("Option3(2)")->toolTip(), "Ordinary Kriging");
    auto* save = get<QAbstractButton>("cmdSaveLayer");
    EXPECT_EQ(save->text(), "Save Layer");
    EXPECT_EQ(save->parentWidget()->objectName(), "Frame12");
}

TEST_F(ViewerWindowTest, TheProgressDialogsCancelStopsTheWork) {
    enterMapview();
    // Earlier bars are gone once their deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts.beginProgress("Working");
    EXPECT_TRUE(prompts.reportProgress(0.1));
    QProgressDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w)) dialog = d;
    // Looked up a second way, as a child of the viewer, if the top-level list held no progress
    // dialog.
    if (!dialog) dialog = viewer->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The cancel is noticed at the next report, whose false tells the work to stop.
    dialog->cancel();
    EXPECT_FALSE(prompts.reportProgress(0.2));
    prompts.endProgress();
    EXPECT_TRUE(prompts.reportProgress(0.3));  // no bar: nothing to cancel
}

}  // namespace
}  // namespace tarvel::test
