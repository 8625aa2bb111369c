// compare-screenshots OUTDIR A.shp B.shp [C.shp ...] [COLUMN]
// Opens the map viewer with both fields, shows the "Compare Layers" dialog
// at its defaults (A the field added first, each field's yield column, or
// COLUMN when given), compares them by IDW2 and by kriging, and saves a
// picture of the dialog and of the viewer after each comparison, at the
// start size and maximised; then B − A with a search radius short enough
// to leave cells without a value (holes); with three or more fields also
// their stability classes. The messages shown are printed. For looking at
// the result; not a test.
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QEventLoop>
#include <QStyleFactory>
#include <QTimer>

#include "forms/form_kit/dialogs.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "gui/map_viewer/viewer_prompts.h"
#include "forms/map_viewer/viewer_events.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: compare-screenshots OUTDIR A.shp B.shp [C.shp ...] [COLUMN]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    QStringList fields;
    QString column;  // empty: the dialog's defaults
    for (int i = 2; i < args.size(); ++i)
        (args[i].endsWith(".shp", Qt::CaseInsensitive) ? fields.append(args[i]) : (void)(column = args[i]));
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
    // Adds the first `count` fields (the first one at the bottom).
    auto addFields = [&](int count) {
        press("cmdClearLayers");
        for (int i = 0; i < count; ++i) {
            dialogs.openAnswers.push_back(fields[i].toStdString());
            press("cmdAddLayer");
        }
    };
    auto save = [&](QWidget* w, const QString& name) {
        w->grab().save(out + "/" + name + ".png");
        std::printf("%s\n", qPrintable(out + "/" + name + ".png"));
    };
    // Answers the dialog: `layers` rows (the layers as the dialog starts
    // them), the method, COLUMN in every row when given, the radius, OK.
    // `atDefaults`: pictures of the dialog as it opens, start size and
    // maximised.
    auto answer = [&](int method, const QString& picture, int layers = 2, const QString& radius = {},
                      const QString& atDefaults = {}) {
        QTimer::singleShot(50, [&, method, picture, layers, radius, atDefaults] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || d->objectName() != "compareDialog" || !d->isVisible()) continue;
                if (!atDefaults.isEmpty()) {
                    test::settle();
                    save(d, atDefaults);
                    d->showMaximized();
                    test::settleResize();
                    save(d, atDefaults + "-maximised");
                    d->showNormal();
                    test::settleResize();
                }
                for (int r = 2; r < layers; ++r)
                    test::click(d->findChild<QAbstractButton*>("compareAddLayer"));
                if (!column.isEmpty())
                    for (int r = 0; r < layers; ++r) {
                        auto* box = d->findChild<QComboBox*>(QString("compareColumn%1").arg(r));
                        box->setCurrentIndex(box->findText(column));
                    }
                d->findChild<QComboBox*>("compareMethod")->setCurrentIndex(method);
                auto* radiusBox = d->findChild<QLineEdit*>("compareRadius");
                radiusBox->clear();
                if (!radius.isEmpty()) test::type(radiusBox, radius);
                test::settle();
                if (!picture.isEmpty()) save(d, picture);
                d->accept();
            }
        });
        press("cmdCompareLayers");
    };
    addFields(2);
    answer(3, "1-compare-dialog", 2, {}, "0-compare-dialog-defaults");
    shot("2-difference-idw2");
    viewer.showMaximized();
    test::settleResize();
    shot("3-difference-idw2-maximised");
    viewer.showNormal();
    test::settleResize();
    addFields(2);
    answer(2, "");
    shot("4-significant-kriging");
    viewer.showMaximized();
    test::settleResize();
    shot("5-significant-kriging-maximised");
    viewer.showNormal();
    test::settleResize();
    // A short search radius: the cells beyond it have no value and show
    // the fields beneath.
    addFields(2);
    answer(3, "", 2, "4");
    shot("4b-difference-holes");
    viewer.showMaximized();
    test::settleResize();
    shot("4c-difference-holes-maximised");
    viewer.showNormal();
    test::settleResize();
    if (fields.size() > 2) {
        addFields(static_cast<int>(fields.size()));
        answer(3, "6-compare-dialog-stability", static_cast<int>(fields.size()));
        shot("7-stability-idw2");
        viewer.showMaximized();
        test::settleResize();
        shot("8-stability-idw2-maximised");
    }
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());
    return 0;
}
