// viewer-window-benchmark FIELD_A.shp FIELD_B.shp LABEL_FIELD.shp [COLUMN]
// Times the map viewer's work on large fields, in the window at its start
// size: adding both fields, a full redraw, a redraw after zooming in, seven
// breaks on COLUMN (default YLD_VOL_DR: the colouring, then the redraw), a
// select box over half the field, labels on every point of LABEL_FIELD and
// their redraw, and one frame of a pan drag (the moved picture). Each redraw
// is timed 5 times (best and mean); the rest once, as the user does them.
// A benchmark, not a test.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include "forms/form_kit/dialogs.h"
#include "gui/map_canvas/map_labels.h"
#include "gui/map_canvas/map_render.h"
#include "gui/map_canvas/map_view_widget.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "forms/map_viewer/viewer_events.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;
using Clock = std::chrono::steady_clock;

namespace {

// Read on the steady clock, so a change of the system time during a run cannot distort a figure.
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// For steps that change the session, such as adding layers or pressing a button: a second run
// would start from another state, so one run is all that is timed.
template <typename F>
double once(const char* what, F work) {
    const auto t0 = Clock::now();
    work();
    const double ms = msSince(t0);
    std::printf("%-34s %9.1f ms\n", what, ms);
    return ms;
}

template <typename F>
void fiveTimes(const char* what, F work) {
    // best starts far above a real time, so the first run replaces it. Times of 10, 12, 11, 10 and
    // 17 ms give a best of 10 and a mean of 60 / 5 = 12.
    double best = 1e18, sum = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        work();
        const double ms = msSince(t0);
        best = std::min(best, ms);
        sum += ms;
    }
    std::printf("%-34s best %9.1f ms  mean %9.1f ms\n", what, best, sum / 5);
}

int columnOf(const map::Shapefile& sf, const std::string& name) {
    for (int k = 0; k < sf.NumFields(); ++k)
        if (sf.FieldByIndex(k)->name == name) return k;
    // A name that matches no column falls back to column 0, so the run goes on and its figures
    // then describe the first column. The comparison is exact, letter case included.
    return 0;
}

// One viewer window driven as a user would, with the answers to its questions queued beforehand.
// main opens one for the two fields and another for the labels, each in its own block, so the
// first window is gone before the second is built.
struct Session {
    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    // Members are built in the order they stand: the window needs dialogs and prompts to exist
    // first, and f and map are taken from the finished window. Moving them would use members
    // before they are built.
    gui::map_viewer::MapViewerWindow window{dialogs, prompts};
    map_viewer::ViewerForm& f = window.form();
    gui::map_canvas::MapViewWidget* map = test::widget<gui::map_canvas::MapViewWidget>(window, "Map1");

    Session() {
        window.show();
        test::settle();
    }
    void press(const char* name) { test::click(test::widget<QAbstractButton>(window, name)); }
    void add(const QString& path) {
        // The answer has to be queued before the press, because the click itself runs the handler
        // that asks for a file.
        dialogs.openAnswers.push_back(path.toStdString());
        press("cmdAddLayer");
    }
    // Draws into a separate image with the map's present view, so neither the widget's own
    // painting nor the scale bar and north arrow are part of the time.
    QImage redraw() const { return gui::map_canvas::renderMapWithLabels(f.Map1, f.Map1.view, Qt::white); }
};

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is built, which picks its platform then. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: viewer-window-benchmark FIELD_A.shp FIELD_B.shp LABEL_FIELD.shp [COLUMN]\n",
                   stderr);
        return 2;
    }
    const std::string column = (args.size() > 4 ? args[4] : QStringLiteral("YLD_VOL_DR")).toStdString();
    {
        Session s;
        std::printf("map %d x %d pixels\n", s.f.Map1.view.Width(), s.f.Map1.view.Height());
        once("add both layers", [&] {
            s.add(args[1]);
            s.add(args[2]);
        });
        s.press("cmdZoomFull");
        fiveTimes("full redraw, two layers", [&] { s.redraw(); });
        map_viewer::lvLegend_ItemClick(s.f, 1);  // the top layer is active
        // The tag is the layer's handle, which the map calls below take; it is not a position in
        // the legend.
        const int top = s.f.lvLegend.items[0].tag;
        s.press("cmdZoomToLayer");
        fiveTimes("full redraw of the top layer's view", [&] { s.redraw(); });
        s.prompts.continueChoices.push_back(columnOf(*s.f.Map1.GetObject(top), column));
        once("seven breaks (Add Color Breaks)", [&] { s.press("cmdColorBreaks"); });
        fiveTimes("redraw with seven breaks", [&] { s.redraw(); });
        {
            // The peer's picture: 696 x 601 pixels over the layer's extents, and zoomed 2x about the centre.
            map::Viewport v(696, 601);
            v.FitExtents(*s.f.Map1.LayerExtents(top));
            fiveTimes("redraw 696 x 601, seven breaks",
                      [&] { gui::map_canvas::renderMapWithLabels(s.f.Map1, v, Qt::white); });
            // Half of 696 is 348 and half of 601 is 300.5, so the middle of the picture stays in
            // place.
            v.ZoomAbout({348, 300.5}, 2.0);
            fiveTimes("redraw 696 x 601 zoomed 2x",
                      [&] { gui::map_canvas::renderMapWithLabels(s.f.Map1, v, Qt::white); });
        }
        s.press("cmdZoomIn");
        fiveTimes("redraw after Zoom In", [&] { s.redraw(); });
        s.press("cmdZoomToLayer");

        // The cursor mode buttons lie on this tab, so it is brought to the front before one of
        // them is clicked.
        test::showTab(test::widget<QTabWidget>(s.window, "SSTab3"), 1);  // the cursor modes
        s.press("optCursorMode(6)");
        const QSize size = s.map->size();
        // (QTest takes a null point for the widget's centre, so the box starts at 1, 1.)
        const QPoint from(1, 1), to(size.width() / 2, size.height() - 1);
        // The press and the move stay outside the timing; the selecting that is measured happens
        // on the release.
        QTest::mousePress(s.map, Qt::LeftButton, {}, from);
        QTest::mouseMove(s.map, to);
        once("select box over half the view", [&] { QTest::mouseRelease(s.map, Qt::LeftButton, {}, to); });
        long highlighted = 0;
        // The highlighted shapes are counted by their fill colour, as a check on the selection.
        for (Rgb c : s.f.Map1.layer(top)->shapeFillColors) highlighted += c == map_viewer::kHighlightFill;
        long inBox = 0;
        for (const map::Point& p : s.f.Map1.DrawnObject(top)->ShapePoints()) {
            double px = 0, py = 0;
            s.f.Map1.ProjToPixel(p.x, p.y, px, py);
            // The second count projects the points to pixels and tests them against the box, edges
            // included, to be set beside the number highlighted.
            inBox += px >= from.x() && px <= to.x() && py >= from.y() && py <= to.y();
        }
        std::printf("%-34s %9ld shapes (%ld drawn inside the box)\n", "  highlighted", highlighted, inBox);
        fiveTimes("redraw with the highlight", [&] { s.redraw(); });

        s.press("optCursorMode(7)");
        const map::Point centreBefore = s.f.Map1.view.Centre();
        // Paints what is still pending from the steps before, so that it does not fall into the
        // drag's figures.
        s.map->repaint();
        QTest::mousePress(s.map, Qt::LeftButton, {}, QPoint(100, 100));
        const int paints = s.map->paintCount();
        // i lives in the copy of the lambda that fiveTimes holds, so the five runs move the
        // pointer on from (110, 105) to (114, 109) and no move repeats a place.
        fiveTimes("pan frame (moved picture)", [&, i = 0]() mutable {
            QTest::mouseMove(s.map, QPoint(110 + i, 105 + i));
            ++i;
            // repaint paints at once instead of queueing, which puts the frame inside the measured
            // time.
            s.map->repaint();
        });
        std::printf("%-34s %9d\n", "  redraws during the pan drag", s.map->paintCount() - paints);
        once("pan release (one redraw)", [&] {
            QTest::mouseRelease(s.map, Qt::LeftButton, {}, QPoint(120, 115));
            s.map->repaint();
        });
        std::printf("%-34s %9s\n", "  view moved", s.f.Map1.view.Centre().x != centreBefore.x ? "yes" : "no");
    }
    {
        Session s;
        s.add(args[3]);
        const int h = s.f.lvLegend.items[0].tag;
        // The drop-down handlers run before an entry is chosen, as they do when a user opens the
        // lists, and the layer is chosen before the field.
        map_viewer::cbLayerToLabel_DropDown(s.f);
        s.f.cbLayerToLabel.SetListIndex(0);
        map_viewer::cbFieldToUse_DropDown(s.f);
        s.f.cbFieldToUse.SetListIndex(columnOf(*s.f.Map1.GetObject(h), column));
        once("Label Shapes, every point", [&] { s.press("cmdLabel"); });
        std::printf("%-34s %9zu labels\n", "  kept", s.f.Map1.layer(h)->labels.size());
        fiveTimes("redraw with the labels", [&] { s.redraw(); });
        // Drawn without labels first, so that paintLabels puts them on a clean picture and its
        // result can be printed as the number drawn.
        QImage img = gui::map_canvas::renderMap(s.f.Map1, s.f.Map1.view, Qt::white);
        std::printf("%-34s %9d labels\n", "  drawn (not overlapping)",
                    gui::map_canvas::paintLabels(img, s.f.Map1.view, s.f.Map1.layer(h)->labels));
    }
    return 0;
}
