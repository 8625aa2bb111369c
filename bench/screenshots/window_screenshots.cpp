// window-screenshots OUTDIR FIELD1.shp FIELD2.shp [YIELD REGRESSOR]
// window-screenshots OUTDIR FIELD1.shp FIELD2.shp --yield COL [options]
// Opens the statistics window at its start size, chooses the two fields,
// the yield and regressor columns, ticks "Perform Regression Analysis" and
// "Reweighted Least Squares Analysis" and "Correct for Spatial
// Autocorrelation", presses "Calculate Statistics" and
// saves a picture of the window with each result tab in front. For looking
// at the layout; not a test. With tarvel-compare's options it opens the
// window as tarvel-statistics does with them (scripts/start.sh) and saves it
// with each options tab in front, maximised, and after "Calculate Statistics".
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>

#include "app/compare_options.h"
#include "app/compare_run.h"
#include "forms/form_kit/dialogs.h"
#include "gui/stats_window/stats_window.h"
#include "forms/stats_form/stats_form.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: window-screenshots OUTDIR FIELD1.shp FIELD2.shp [YIELD REGRESSOR]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    if (args.size() > 4 && args[4].startsWith(QStringLiteral("--"))) {
        std::vector<std::string> list;
        for (const QString& a : args.mid(2)) list.push_back(a.toStdString());
        const app::ParsedCommandLine cl = app::parseCommandLine(list);
        if (!cl.error.empty()) {
            std::fprintf(stderr, "window-screenshots: %s\n", cl.error.c_str());
            return 2;
        }
        QDir().mkpath(out);
        form_kit::ScriptedDialogs dialogs;
        stats_form::StatsForm f(dialogs);
        gui::stats_window::StatsWindow w(f);
        w.setQuitAction([] {});
        w.placeAtStart();
        w.show();
        app::setCompareControls(cl.options, f);
        w.showForm();
        auto save = [&](const QString& name) {
            test::settle();
            w.grab().save(out + u'/' + name + QStringLiteral(".png"));
            std::printf("%s: %dx%d\n", qPrintable(name), w.width(), w.height());
        };
        auto* strip3 = test::widget<QTabWidget>(w, "SSTab3");
        for (int tab = 0; tab < strip3->count(); ++tab) {
            test::showTab(strip3, tab);
            save(QStringLiteral("choices-%1").arg(tab));
        }
        w.showMaximized();
        save(QStringLiteral("choices-maximised"));
        w.showNormal();
        test::click(test::widget<QAbstractButton>(w, "cmdExecute"));
        for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());
        test::showTab(test::widget<QTabWidget>(w, "SSTab1"), 1);
        save(QStringLiteral("choices-run"));
        return 0;
    }
    const QString yield = args.size() > 4 ? args[4] : QStringLiteral("YLD_VOL_DR");
    const QString regressor = args.size() > 5 ? args[5] : QStringLiteral("ELEVATION");
    QDir().mkpath(out);

    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f(dialogs);
    gui::stats_window::StatsWindow w(f);
    w.setQuitAction([] {});
    w.placeAtStart();
    w.show();
    test::settle();

    auto save = [&](const QString& name) {
        test::settle();
        const QPixmap shot = w.screen()->grabWindow(w.winId());
        const QPixmap pixels = shot.isNull() || shot.size().isEmpty() ? w.grab() : shot;
        pixels.save(out + u'/' + name + QStringLiteral(".png"));
        std::printf("%s: %dx%d\n", qPrintable(name), pixels.width(), pixels.height());
    };
    save(QStringLiteral("0-start"));

    test::chooseRobustRun(w, dialogs.openAnswers, args[2], args[3], yield, regressor);
    test::showTab(test::widget<QTabWidget>(w, "SSTab3"), 2);
    test::click(test::widget<QAbstractButton>(w, "chkSpatial"));
    test::click(test::widget<QAbstractButton>(w, "cmdExecute"));
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());

    auto* strip1 = test::widget<QTabWidget>(w, "SSTab1");
    auto* strip2 = test::widget<QTabWidget>(w, "SSTab2");
    auto* strip3 = test::widget<QTabWidget>(w, "SSTab3");
    const int views[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 0}, {0, 3, 1}, {1, 4, 0}, {0, 5, 2}};
    for (const auto& v : views) {
        test::showTab(strip1, v[0]);
        test::showTab(strip2, v[1]);
        test::showTab(strip3, v[2]);
        save(QStringLiteral("run-%1-%2-%3").arg(v[0]).arg(v[1]).arg(v[2]));
    }
    // The "Spatial" page scrolled down: Field 2 and the corrected tests.
    auto scrollSpatial = [&](double share) {
        if (auto* panel = test::widget<QWidget>(w, "PicMap(7)"))
            for (QWidget* p = panel->parentWidget(); p; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) {
                    QScrollBar* bar = area->verticalScrollBar();
                    bar->setValue(static_cast<int>(bar->maximum() * share));
                    break;
                }
    };
    test::showTab(strip2, 5);
    scrollSpatial(0.5);
    save(QStringLiteral("run-spatial-middle"));
    scrollSpatial(1);
    save(QStringLiteral("run-spatial-bottom"));
    scrollSpatial(0);
    w.showMaximized();
    test::settle();
    save(QStringLiteral("maximised-0-5"));
    w.showNormal();
    test::settle();
    // Enlarged, the result tabs take the room.
    w.resize(w.width() * 3 / 2, w.height() * 4 / 3);
    test::showTab(strip1, 1);
    test::showTab(strip2, 4);
    save(QStringLiteral("grown-1-4"));
    test::showTab(strip2, 5);
    save(QStringLiteral("grown-1-5"));
    return 0;
}
