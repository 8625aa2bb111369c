// The map viewer window driven by clicks, drags, the wheel and a drop, as
// opened from the statistics window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "engine/classify/break_colours.h"
#include "gui/kit/cursor_guard.h"
#include "gui/map_canvas/map_view_widget.h"
#include "forms/map_viewer/viewer_events.h"
#include "viewer_fixture.h"

namespace tarvel::test {
namespace {

using gui::map_canvas::MapViewWidget;

// Follows one viewer through its life: made at the first click, shown again with its layers at the
// second, and replaced by an empty one after it was closed.
TEST_F(ViewerWindowTest, EnterMapviewShowsOneViewerThenTheSameWithItsLayersThenAFreshOneAfterAClose) {
    ASSERT_NE(enterMapview(), nullptr);
    EXPECT_EQ(viewer->objectName(), "frmShapeMap");
    EXPECT_EQ(viewer->windowTitle(), "Tarvel Statistics");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(statsWindow.isVisible());
    EXPECT_FALSE(viewer->isModal());
    addLayer(fieldA);
    ASSERT_EQ(form().lvLegend.count(), 1);

    // Kept for comparing addresses while the viewer lives; it must not be used once the viewer is
    // closed below.
    gui::map_viewer::MapViewerWindow* first = viewer;
    EXPECT_EQ(enterMapview(), first);
    EXPECT_EQ(viewersMade, 1);
    EXPECT_EQ(form().lvLegend.count(), 1);

    viewer->close();
    settle();
    // A deletion put off with deleteLater waits for the event loop, which a test does not return
    // to by itself. Sending those events here carries it out, so the statistics window can be seen
    // to have let go of its viewer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(statsWindow.mapViewer(), nullptr);
    ASSERT_NE(enterMapview(), nullptr);
    EXPECT_EQ(viewersMade, 2);
    EXPECT_EQ(form().lvLegend.count(), 0);
    EXPECT_EQ(form().Map1.NumLayers(), 0);
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->headerItem()->text(0), "Name");
}

TEST_F(ViewerWindowTest, StartsAtTheLayoutWidthWithTheCaptionsAsGiven) {
    enterMapview();
    // An inch has 1440 twips, so at 96 dots a pixel is 15 twips and 10440 / 15 = 696.
    EXPECT_EQ(viewer->width(), 696);  // 10440 twips at 96 dots per inch
    EXPECT_EQ(get<QPushButton>("cmdAddLayer")->text(), "Add Shapfile");
    EXPECT_EQ(get<QTabWidget>("SSTab3")->tabText(2), "Breaks");
    // The two choice frames stay hidden until some work asks for a column or a contour.
    EXPECT_FALSE(get<QWidget>("fraFieldToUse")->isVisible());
    EXPECT_FALSE(get<QWidget>("fraContourToUse")->isVisible());
    EXPECT_TRUE(get<QWidget>("cmdAddGrid")->isVisible());
    EXPECT_EQ(get<QWidget>("Map1")->size(), QSize(513, 457));
}

// The column choice frame over the map waits with the window usable; a second
// colouring started meanwhile waits as well, and "Continue" resumes both, the
// most recent (the breaks) first, so the gradient's colours are what stays.
TEST_F(ViewerWindowTest, ContinueResumesTheWaitingColouringsMostRecentFirst) {
    enterMapview();
    addLayer(fieldA);
    clickEntry(1);
    ASSERT_EQ(form().lvLegend.selected, 0);
    bool frameShown = false;
    // The click on "btnColorLayer" below returns only after its wait has ended, so whatever is to
    // happen during the wait is queued beforehand. This timer fires inside the nested event loop
    // of that first wait.
    QTimer::singleShot(0, [&] {
        frameShown = get<QWidget>("fraFieldToUse")->isVisible();
        // Queued before the next click for the same reason: that click waits too, and a timer
        // started after it would come too late to press "Continue".
        QTimer::singleShot(0, [&] {
            auto* list = get<QComboBox>("cmbFieldtoUse");
            list->setCurrentIndex(0);
            // Setting the index from code does not emit activated, which Qt keeps for a choice by
            // the user, so the test emits it.
            emit list->activated(0);
            click(get<QAbstractButton>("cmdReturn"));
        });
        click(get<QAbstractButton>("cmdColorBreaks"));  // waits inside the first wait
    });
    click(get<QAbstractButton>("btnColorLayer"));
    EXPECT_TRUE(frameShown);
    EXPECT_FALSE(get<QWidget>("fraFieldToUse")->isVisible());
    EXPECT_EQ(prompts.waiting(), 0);
    // Column V runs from 10 to 80, and these are the ends the gradient took from it.
    EXPECT_EQ(form().txtGradMin.text, "10");
    EXPECT_EQ(form().txtGradMax.text, "80");
    // Seven classes from 10 to 80 are 10 wide, so the one at index 3 starts at 10 + 3 * 10 = 40.
    // This shows that the breaks were worked out as well, although their colours were painted
    // over.
    EXPECT_EQ(form().txtBreakColorLow[3].text, "40");
    const map::Layer* layer = form().Map1.layer(form().lvLegend.items[0].tag);
    ASSERT_NE(layer, nullptr);
    // The last shape holds 80: the gradient's end colour, dark green; a middle
    // one a blend that no break colour has.
    EXPECT_EQ(layer->shapeFillColors.back(), rgb(0, 64, 0));
    // Index 10 of the 20 points, well away from both ends of the gradient. A break colour found
    // here would mean that the breaks had finished last.
    const Rgb middle = layer->shapeFillColors[10];
    for (Rgb c : tarvel::map_viewer::kStartBreakColors) EXPECT_NE(middle, c);
}

// While a choice frame waits for "Continue" the window waits for the user:
// the ordinary cursor shows, even though both buttons run their work under
// the busy one; it is back once everything has resumed and ended.
TEST_F(ViewerWindowTest, BothChoiceFramesWaitUnderTheOrdinaryCursor) {
    enterMapview();
    addLayer(fieldA);
    clickEntry(1);
    // Without an override cursor Qt returns null, which counts here as the ordinary arrow.
    auto cursorShown = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    // Both start as the busy cursor, so the test fails if a timer never ran to read the real one.
    Qt::CursorShape whileColumnWaits = Qt::WaitCursor, whileBothWait = Qt::WaitCursor;
    int bothWaiting = 0;
    QTimer::singleShot(0, [&] {
        whileColumnWaits = cursorShown();
        // Has to be queued before the click on "cmdCreateContour", which does not return until its
        // own wait is over.
        QTimer::singleShot(0, [&] {
            whileBothWait = cursorShown();
            bothWaiting = prompts.waiting();
            // The contour wait began last and is the inner one, so its frame is answered first and
            // the column's after it.
            choose(get<QComboBox>("cmbContourToUse"), 0);
            click(get<QAbstractButton>("cmdContourReturn"));
            choose(get<QComboBox>("cmbFieldtoUse"), 0);
            click(get<QAbstractButton>("cmdReturn"));
        });
        click(get<QAbstractButton>("cmdCreateContour"));  // waits inside the first wait
    });
    click(get<QAbstractButton>("cmdColorBreaks"));
    EXPECT_EQ(bothWaiting, 2);
    EXPECT_EQ(whileColumnWaits, Qt::ArrowCursor);
    EXPECT_EQ(whileBothWait, Qt::ArrowCursor);
    // Null means that each override set during the work was also taken back; one left behind would
    // keep the whole application's cursor busy.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompts.waiting(), 0);
    // Both resumed and did their work: the breaks and the two contour layers.
    EXPECT_EQ(form().txtBreakColorLow[3].text, "40");
    EXPECT_EQ(form().lvLegend.count(), 3);
}

// "Continue" itself ends the wait on its frame: no repaint of a window is
// needed (here there is none), and a busy cursor set around the wait is
// back when the work resumes.
TEST(ViewerPromptsTest, ContinueEndsTheWaitOnItsFrameWithoutAWindow) {
    // Form and prompts are made directly, with no viewer window around them, so nothing but the
    // click handler can end the wait.
    form_kit::ScriptedDialogs noDialogs;
    gui::map_viewer::QtViewerPrompts prompts;
    tarvel::map_viewer::ViewerForm form(noDialogs, prompts);
    bool stuck = false;
    Qt::CursorShape whileWaiting = Qt::WaitCursor;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Keeps a failure from hanging the test run: if the wait still stands when this fires, the
    // failure is noted and the wait ended by force, so that waitForContinue returns.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (prompts.waiting() == 0) return;
        stuck = true;
        prompts.endAllWaits();
    });
    // Runs inside the wait started further down, reads the cursor there and then calls the handler
    // of "Continue" directly.
    QTimer::singleShot(0, [&] {
        const QCursor* c = QApplication::overrideCursor();
        whileWaiting = c ? c->shape() : Qt::ArrowCursor;
        tarvel::map_viewer::cmdReturn_Click(form);
        watchdog.start(0);  // only runs when the wait did not end
    });
    Qt::CursorShape afterWait = Qt::ArrowCursor;
    {
        // Stands for the busy cursor under which a button runs its work. The guard's block ends
        // before the last checks, which expect no override to be left.
        gui::kit::CursorGuard busy(Qt::WaitCursor, true);
        // No colouring opens the frame in this test, so it is marked as shown by hand before the
        // wait.
        form.fraFieldToUse.visible = true;
        prompts.waitForContinue(form, form.fraFieldToUse);
        // Read while the guard still lives: this is the cursor the resumed work would see. After
        // the block it would be gone.
        afterWait =
            QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    }
    EXPECT_FALSE(stuck);
    EXPECT_EQ(prompts.waiting(), 0);
    EXPECT_EQ(whileWaiting, Qt::ArrowCursor);
    EXPECT_EQ(afterWait, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewerWindowTest, ClosingWhileAColouringWaitsEndsTheWaitWithoutHarm) {
    enterMapview();
    addLayer(fieldA);
    clickEntry(1);
    // Fires inside the wait that the next click starts, so the window closes while its own button
    // handler is still running.
    QTimer::singleShot(0, [&] { viewer->close(); });
    click(get<QAbstractButton>("btnColorLayer"));
    // Reaching this line is part of the test, since the click returns only when closing has ended
    // the wait.
    EXPECT_EQ(prompts.waiting(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(statsWindow.mapViewer(), nullptr);
}

// A viewer with field A loaded, its legend entry selected and the map already drawn, for tests
// that work on the map with the mouse.
class MapMouseTest : public ViewerWindowTest {
protected:
    void SetUp() override {
        enterMapview();
        addLayer(fieldA);
        clickEntry(1);
        map = get<MapViewWidget>("Map1");
        // Draws the map now, so that paint counts taken in a test start from a filled cache.
        map->picture();
        settle();
    }
    // The option buttons are named with their index in brackets, so option 6 is
    // "optCursorMode(6)".
    void cursorMode(int option) {
        click(get<QAbstractButton>(qPrintable(QStringLiteral("optCursorMode(%1)").arg(option))));
    }
    // Goes by way of the midpoint, so the window sees the drag under way before it reaches its
    // end.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        QTest::mouseMove(map, (from + to) / 2);
        QTest::mouseMove(map, to);
        QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    }
    // Goes through the form's current view, so the result holds until the next pan or zoom and has
    // to be asked for again after one. It takes the topmost legend entry's layer and rounds to the
    // nearest pixel.
    QPoint pixelOf(long shape) {
        double px = 0, py = 0;
        const map::Point p = form().Map1.DrawnObject(form().lvLegend.items[0].tag)->ShapePoints()[shape];
        form().Map1.ProjToPixel(p.x, p.y, px, py);
        return QPointF(px, py).toPoint();
    }
    MapViewWidget* map = nullptr;
};

TEST_F(MapMouseTest, ASelectDragHighlightsTheShapesInTheBoxOnly) {
    cursorMode(6);  // "Select"
    EXPECT_EQ(form().Map1.CursorMode, map::cmSelection);
    const QPoint a = pixelOf(0), b = pixelOf(2);
    // Subtracting (4, -4) starts the drag 4 pixels left of shape 0 and 4 below it; it ends 4
    // pixels right of shape 2 and 4 above the row. The margin takes in the three points but not
    // shape 3, the next in the row of five.
    drag(a - QPoint(4, -4), QPoint(b.x() + 4, a.y() - 4));  // around shapes 0 .. 2 of the first row
    const map::Layer* layer = form().Map1.layer(form().lvLegend.items[0].tag);
    ASSERT_NE(layer, nullptr);
    // Counts over the whole layer, so a shape highlighted outside the box would make the number
    // too large.
    int highlighted = 0;
    for (std::size_t i = 0; i < layer->shapeFillColors.size(); ++i)
        if (layer->shapeFillColors[i] == tarvel::map_viewer::kHighlightFill) ++highlighted;
    EXPECT_EQ(highlighted, 3);
    EXPECT_EQ(layer->shapeLineColors[1], tarvel::map_viewer::kHighlightLine);
    const QImage shown = map->picture();
    // Looks at the drawn map as well as the layer's colours: the middle one of the three points
    // must really appear yellow.
    EXPECT_EQ(shown.pixelColor(pixelOf(1)), QColor(255, 255, 0));
}

TEST_F(MapMouseTest, APanDragMovesThePictureThenTheViewOnceAndTheWheelZoomsAboutThePointer) {
    cursorMode(7);  // "Pan"
    // Centre and paint count are noted before the drag. Moving must leave the count alone, and
    // releasing must change the view and cost one repaint.
    const map::Point centre = form().Map1.view.Centre();
    const int paints = map->paintCount();
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(map, QPoint(130, 120));
    map->grab();
    EXPECT_EQ(map->paintCount(), paints);  // the cached picture moved, not redrawn
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(130, 120));
    map->picture();
    EXPECT_EQ(map->paintCount(), paints + 1);
    EXPECT_NE(form().Map1.view.Centre().x, centre.x);

    const double scale = form().Map1.view.Scale();
    // Asked for after the pan, because the drag has moved the shape to another pixel.
    const QPoint at = pixelOf(5);
    double x0 = 0, y0 = 0;
    // The map position under the pointer before the zoom. The same pixel is turned back into a
    // position afterwards, and the two must agree if the zoom is about the pointer.
    form().Map1.PixelToProj(at.x(), at.y(), x0, y0);
    QWheelEvent wheel(QPointF(at), map->mapToGlobal(QPointF(at)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    EXPECT_GT(form().Map1.view.Scale(), scale);
    double x1 = 0, y1 = 0;
    form().Map1.PixelToProj(at.x(), at.y(), x1, y1);
    // The tolerance grows with the coordinate, since rounding does too: at 500000 it is about 0.5,
    // near zero about 0.000001.
    EXPECT_NEAR(x1, x0, 1e-6 * (1 + std::abs(x0)));
    EXPECT_NEAR(y1, y0, 1e-6 * (1 + std::abs(y0)));
    // One step back undoes the wheel's zoom but not the pan before it, so the scale returns to the
    // one noted after the pan.
    click(get<QAbstractButton>("cmdZoomPrev"));
    EXPECT_DOUBLE_EQ(form().Map1.view.Scale(), scale);
}

TEST_F(ViewerWindowTest, DroppedFilesBecomeLayersAndAFolderIsLeftOut) {
    enterMapview();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(fieldA)),
                  QUrl::fromLocalFile(QString::fromStdString(files.dir().string())),
                  QUrl::fromLocalFile(QString::fromStdString(fieldB))});
    auto* map = get<QWidget>("Map1");
    // A drop is preceded by an enter event, as when files are dragged in from outside. Both are
    // handled before sendEvent returns.
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &enter);
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &drop);
    ASSERT_EQ(form().lvLegend.count(), 2);
    // Files are added in the order dropped and each new layer goes on top of the legend, so the
    // last one, field B, is entry 0.
    EXPECT_EQ(form().lvLegend.items[0].text, "field_b.shp");
    EXPECT_EQ(form().lvLegend.items[1].text, "field_a.shp");
    // The folder between the two files is passed over without a message to the user.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace tarvel::test

namespace tarvel::test {
namespace {

TEST_F(ViewerWindowTest, AMissingFileIsReportedByItsMessageAndAddsNothing) {
    enterMapview();
    addLayer(files.dir().string() + "/none.shp");
    // Asserted rather than expected, because the next line reads the first message and there must
    // be one.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The file, " + files.dir().string() + "/none.shp was not found.");
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->topLevelItemCount(), 0);
}

// The lists chosen in the window classify the next "Add Color Breaks"; a
// click on the other legend entry keeps the colours on the map.
TEST_F(ViewerWindowTest, ClassListsColourTheBreaksAndALegendClickKeepsTheColours) {
    enterMapview();
    addLayer(fieldA);
    addLayer(fieldB);
    clickEntry(2);  // field A
    // Chooses by the control's name, and emits activated itself because setting the index does
    // not.
    auto choose = [&](const char* name, int index) {
        auto* list = get<QComboBox>(name);
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    choose("cmbClasses", 1);  // "Quantile"
    choose("cmbColours", 3);  // "Grey"
    EXPECT_EQ(get<QComboBox>("cmbClasses")->currentText().toStdString(), "Quantile");
    const auto& grey = classify::breakColours(classify::BreakColours::Grey);
    // Choosing a colour list changes the break buttons at once, before anything on the map is
    // coloured.
    EXPECT_EQ(form().cmdBreakColor[0].backColor, grey[0]);
    // Answers the column choice from inside the wait that the next click starts.
    QTimer::singleShot(0, [&] {
        choose("cmbFieldtoUse", 0);
        click(get<QAbstractButton>("cmdReturn"));
    });
    click(get<QAbstractButton>("cmdColorBreaks"));
    // Field A was added first and so lies below field B, at entry 1. Its handle is kept because
    // the layer is looked up again after the other entry has been clicked.
    const int a = form().lvLegend.items[1].tag;
    const map::Layer* layer = form().Map1.layer(a);
    ASSERT_TRUE(layer && layer->appliedScheme);
    ASSERT_EQ(layer->appliedScheme->breaks.size(), 7u);
    EXPECT_EQ(layer->shapeFillColors.front(), grey[0]) << "the smallest value, 10";
    EXPECT_EQ(layer->shapeFillColors.back(), grey[6]) << "the largest, 80";
    EXPECT_EQ(get<QLineEdit>("txtBreakColorLow(0)")->text().toStdString(), form().txtBreakColorLow[0].text);
    // A copy, not a reference: it has to keep the colours as they were before the legend click.
    const std::vector<Rgb> before = layer->shapeFillColors;
    auto* map = get<MapViewWidget>("Map1");
    const QImage colouredPicture = map->picture();
    clickEntry(1);  // field B
    // The click does take effect, as field B becomes the active layer; the checks after it show
    // that the colours and the drawn picture stay as they were.
    EXPECT_EQ(form().activeHandle(), form().lvLegend.items[0].tag);
    EXPECT_EQ(form().Map1.layer(a)->shapeFillColors, before);
    EXPECT_EQ(map->picture(), colouredPicture) << "nothing on the map changes";
}

}  // namespace
}  // namespace tarvel::test
