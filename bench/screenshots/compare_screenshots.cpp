// compare-screenshots OUTDIR A.shp B.shp [COLUMN]
// Opens the map viewer with both fields, shows the "Compare Layers" dialog,
// compares them by IDW2 and by kriging, and saves a picture of the dialog
// and of the viewer after each comparison, at the start size and
// maximised. For looking at the result; not a test.
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>

#include "form_kit/dialogs.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "gui/map_viewer/viewer_prompts.h"
#include "map_viewer/viewer_events.h"
#include "window_driver.h"

using namespace tarvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: compare-screenshots OUTDIR A.shp B.shp [COLUMN]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    const QString column = args.size() > 4 ? args[4] : QStringLiteral("YLD_VOL_DR");
    QDir().mkpath(out);

    form_kit::ScriptedDialogs dialogs;
    gui::map_viewer::QtViewerPrompts prompts;
    gui::map_viewer::MapViewerWindow viewer(dialogs, prompts);
    viewer.show();
    viewer.move(20, 20);
    test::settle();
    auto shot = [&](const QString& name) {
        viewer.showForm();
        test::settle();
        const QString path = out + "/" + name + ".png";
        viewer.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    auto press = [&](const char* name) { test::click(test::widget<QAbstractButton>(viewer, name)); };
    for (int i : {2, 3}) {
        dialogs.openAnswers.push_back(args[i].toStdString());
        press("cmdAddLayer");
    }
    // Answers the dialog: the method, the column of both layers, OK.
    auto answer = [&](int method, const QString& picture) {
        QTimer::singleShot(50, [&, method, picture] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || d->objectName() != "compareDialog" || !d->isVisible()) continue;
                for (const char* name : {"compareColumn0", "compareColumn1"}) {
                    auto* box = d->findChild<QComboBox*>(name);
                    box->setCurrentIndex(box->findText(column));
                }
                d->findChild<QComboBox*>("compareMethod")->setCurrentIndex(method);
                test::settle();
                if (!picture.isEmpty()) {
                    d->grab().save(out + "/" + picture + ".png");
                    std::printf("%s\n", qPrintable(out + "/" + picture + ".png"));
                }
                d->accept();
            }
        });
        press("cmdCompareLayers");
    };
    answer(3, "1-compare-dialog");
    shot("2-difference-idw2");
    viewer.showMaximized();
    test::settle();
    shot("3-difference-idw2-maximised");
    viewer.showNormal();
    press("cmdClearLayers");
    for (int i : {2, 3}) {
        dialogs.openAnswers.push_back(args[i].toStdString());
        press("cmdAddLayer");
    }
    answer(2, "");
    shot("4-significant-kriging");
    return 0;
}
