// paint-benchmark FIELD1.shp FIELD2.shp [YIELD REGRESSOR]
// Times, after a run with the regressor and the robust fit, how long the
// window takes to paint the two field maps and the two scatter plots from
// scratch (each painted 5 times; the best and the mean are printed).
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleFactory>

#include "forms/form_kit/dialogs.h"
#include "gui/kit/picture_render.h"
#include "gui/map_canvas/map_render.h"
#include "gui/stats_window/stats_window.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;
using Clock = std::chrono::steady_clock;

// Nothing is run beforehand to warm up, so a slower first paint raises the mean but not the best.
template <typename F>
void timeIt(const char* what, std::size_t points, F paint) {
    // 1e9 ms is more than eleven days, so the first run always replaces it.
    double best = 1e9, sum = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        paint();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        best = std::min(best, ms);
        sum += ms;
    }
    std::printf("%-22s %9zu points  best %7.1f ms  mean %7.1f ms\n", what, points, best, sum / 5);
}

int main(int argc, char** argv) {
    // Must be set before the QApplication is made, which picks its platform then; a value already
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Qt takes its own options, such as -style, out of this list, so the positions below hold even
    // when they are given.
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: paint-benchmark FIELD1.shp FIELD2.shp [YIELD REGRESSOR]\n", stderr);
        return 2;
    }
    const QString yield = args.size() > 3 ? args[3] : QStringLiteral("YLD_VOL_DR");
    const QString regressor = args.size() > 4 ? args[4] : QStringLiteral("ELEVATION");
    // The order matters: locals are destroyed in reverse, so the window goes before the form it
    // was made from, and the form before its dialogs.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    gui::stats_window::StatsWindow w(f);
    w.placeAtStart();
    w.show();
    test::settle();
    test::chooseRobustRun(w, dialogs.openAnswers, args[1], args[2], yield, regressor);
    const auto t0 = Clock::now();
    test::click(test::widget<QAbstractButton>(w, "cmdExecute"));
    std::printf("Calculate Statistics (whole click): %.0f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());

    // Both maps are drawn at the size of panel 0, so their times compare like with like.
    const QSize mapSize = w.panel(0)->size();
    for (int k = 0; k < 2; ++k) {
        // One fill colour per shape gives the count; the test for no layers keeps front() off an
        // empty list.
        const std::size_t n = f.Fmap[k].NumLayers() ? f.Fmap[k].layers().front().shapeFillColors.size() : 0;
        timeIt(k == 0 ? "Fmap(0) map" : "Fmap(1) map", n, [&] {
            gui::map_canvas::renderMap(f.Fmap[k], gui::map_canvas::fullExtentsViewport(f.Fmap[k], mapSize),
                                       Qt::white);
        });
    }
    const QSize plotSize = test::widget<QWidget>(w, "picLine(0)")->size();
    for (int k = 0; k < 2; ++k) {
        std::size_t n = 0;
        // xy holds x and y in turn, so 2000 numbers are 1000 points.
        for (const form_kit::PointRun& r : f.picLine[k].pointRuns()) n += r.xy.size() / 2;
        timeIt(k == 0 ? "picLine(0) plot" : "picLine(1) plot", n,
               [&] { gui::kit::renderPictureBox(f.picLine[k], plotSize); });
    }
    return 0;
}
