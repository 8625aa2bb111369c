// cleaning-screenshots OUTDIR FIELD1.shp FIELD2.shp [YIELD]
// Opens the statistics window at its start size, chooses the two fields and
// the yield column, ticks "Clean Yield Data", presses "Calculate
// Statistics" and saves pictures of the "Cleaning" tab and the "Cleaning"
// page at the start size (the page scrolled down screen by screen) and
// maximised. For looking at the layout; not a
// test.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyleFactory>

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
        std::fputs("usage: cleaning-screenshots OUTDIR FIELD1.shp FIELD2.shp [YIELD]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    const QString yield = args.size() > 4 ? args[4] : QStringLiteral("YLD_VOL_DR");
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

    dialogs.openAnswers.push_back(args[2].toStdString());
    test::click(test::widget<QAbstractButton>(w, "picSF"));
    dialogs.openAnswers.push_back(args[3].toStdString());
    test::click(test::widget<QAbstractButton>(w, "picSF2"));
    for (const char* list : {"cmbSource", "cmbSource2"}) {
        auto* box = test::widget<QComboBox>(w, list);
        test::choose(box, test::entryContaining(box, yield));
    }
    auto* strip2 = test::widget<QTabWidget>(w, "SSTab2");
    auto* strip3 = test::widget<QTabWidget>(w, "SSTab3");
    test::showTab(strip3, 3);
    save(QStringLiteral("cleaning-tab-start"));
    // The column lists at the foot of the tab.
    for (QScrollArea* area : strip3->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    save(QStringLiteral("cleaning-tab-columns-start"));
    test::click(test::widget<QAbstractButton>(w, "chkClean"));
    test::click(test::widget<QAbstractButton>(w, "cmdExecute"));
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());
    test::showTab(strip2, 6);
    save(QStringLiteral("cleaning-page-start"));
    // The rest of the page, a screen further down each time.
    QScrollArea* page = nullptr;
    for (QScrollArea* area : strip2->findChildren<QScrollArea*>())
        if (area->isVisible()) page = area;
    if (page) {
        QScrollBar* bar = page->verticalScrollBar();
        for (int k = 1; bar->value() < bar->maximum(); ++k) {
            bar->setValue(bar->value() + bar->pageStep());
            save(QStringLiteral("cleaning-page-start-%1").arg(k));
        }
        bar->setValue(0);
    }
    test::showTab(strip2, 2);
    save(QStringLiteral("cleaning-field-map-start"));
    test::showTab(strip2, 6);
    w.showMaximized();
    test::settle();
    // Without a window manager nothing maximises: the window takes the screen.
    if (w.width() < w.screen()->availableGeometry().width() / 2 + 400)
        w.setGeometry(w.screen()->availableGeometry());
    test::settle();
    save(QStringLiteral("cleaning-page-maximised"));
    test::showTab(strip3, 3);
    save(QStringLiteral("cleaning-tab-maximised"));
    return 0;
}
