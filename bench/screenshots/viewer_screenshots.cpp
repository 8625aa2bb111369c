// viewer-screenshots OUTDIR FIELD_A.shp FIELD_B.shp [COLUMN]
// Opens the map viewer from the statistics window's "Enter Mapview", adds
// both fields, colours the top one with seven breaks on COLUMN (default
// YLD_VOL_DR), labels a few hundred points, highlights a select box and
// zooms in; then natural breaks in the red-yellow-green ramp, a gradient on
// the other field and labels, at the start size and over the whole screen,
// and filled contour bands; saving a picture of the viewer after each step.
// For looking at the layout; not a test.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStyleFactory>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "forms/form_kit/dialogs.h"
#include "gui/map_canvas/map_view_widget.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "gui/map_viewer/page_dialog.h"
#include "gui/stats_window/stats_window.h"
#include "forms/map_viewer/viewer_events.h"
#include "forms/stats_form/stats_form.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: viewer-screenshots OUTDIR FIELD_A.shp FIELD_B.shp [COLUMN]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    const std::string column = (args.size() > 4 ? args[4] : QStringLiteral("YLD_VOL_DR")).toStdString();
    QDir().mkpath(out);

    form_kit::ScriptedDialogs statsDialogs, dialogs;
    map_viewer::ScriptedPrompts prompts;
    stats_form::StatsForm sf(statsDialogs);
    gui::stats_window::StatsWindow stats(sf);
    stats.setQuitAction([] {});
    stats.setViewerFactory([&] { return new gui::map_viewer::MapViewerWindow(dialogs, prompts); });
    stats.placeAtStart();
    stats.show();
    test::settle();
    test::click(test::widget<QAbstractButton>(stats, "cmdMapView"));
    gui::map_viewer::MapViewerWindow* viewer = stats.mapViewer();
    if (!viewer) return 1;
    viewer->move(20, 20);
    map_viewer::ViewerForm& f = viewer->form();
    auto shot = [&](const char* name) {
        viewer->showForm();
        test::settle();
        const QString path = out + "/" + name + ".png";
        viewer->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    auto press = [&](const char* name) { test::click(test::widget<QAbstractButton>(*viewer, name)); };
    shot("1-start");

    for (int i : {2, 3}) {
        dialogs.openAnswers.push_back(args[i].toStdString());
        press("cmdAddLayer");
    }
    press("cmdZoomFull");
    shot("2-two-layers");

    map_viewer::lvLegend_ItemClick(f, 1);
    const map::Shapefile* top = f.Map1.GetObject(f.lvLegend.items[0].tag);
    int columnIndex = 0;
    for (int k = 0; top && k < top->NumFields(); ++k)
        if (top->FieldByIndex(k)->name == column) columnIndex = k;
    prompts.continueChoices.push_back(columnIndex);
    press("cmdColorBreaks");
    shot("3-seven-breaks");
    if (const map::Layer* l = f.Map1.layer(f.lvLegend.items[0].tag))
        std::printf("column %d, scheme %s, first shape colour %u, layer fill %u\n", columnIndex,
                    l->appliedScheme ? "applied" : "none",
                    l->shapeFillColors.empty() ? 0u : l->shapeFillColors[0], l->fillColor);

    // Labels on the coloured layer, shown whole: a few hundred of them fit.
    press("cmdZoomToLayer");
    map_viewer::cbLayerToLabel_DropDown(f);
    f.cbLayerToLabel.SetListIndex(1);
    map_viewer::cbFieldToUse_DropDown(f);
    f.cbFieldToUse.SetListIndex(columnIndex);
    test::showTab(test::widget<QTabWidget>(*viewer, "SSTab3"), 1);
    press("cmdLabel");
    shot("4-labels");

    press("btnClearLabels");
    press("optCursorMode(6)");
    auto* map = test::widget<QWidget>(*viewer, "Map1");
    const QPoint from(map->width() / 3, map->height() / 3), to(map->width() / 2, map->height() * 2 / 3);
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    QTest::mouseMove(map, to);
    QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    shot("5-select");

    press("optCursorMode(9)");
    QTest::mouseClick(map, Qt::LeftButton, {}, to);
    QTest::mouseClick(map, Qt::LeftButton, {}, to);
    test::showTab(test::widget<QTabWidget>(*viewer, "SSTab3"), 0);
    shot("6-zoomed");

    // The classes a user of a yield map chooses: natural breaks in the
    // red-yellow-green ramp on the top field, a gradient on the other,
    // labels on the first; each layer chosen by a click on its legend entry,
    // which keeps the other's colours.
    auto* legend = test::widget<QTreeWidget>(*viewer, "lvLegend");
    auto clickEntry = [&](int number) {
        QTreeWidgetItem* item = legend->topLevelItem(number - 1);
        if (!item) return;
        legend->scrollToItem(item);
        const QRect r = legend->visualItemRect(item);
        QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
    };
    press("optCursorMode(9)");
    press("cmdZoomFull");
    test::choose(test::widget<QComboBox>(*viewer, "cmbClasses"), 2);
    test::choose(test::widget<QComboBox>(*viewer, "cmbColours"), 1);
    clickEntry(1);
    prompts.continueChoices.push_back(columnIndex);
    press("cmdColorBreaks");
    clickEntry(2);
    prompts.continueChoices.push_back(columnIndex);
    press("btnColorLayer");
    test::showTab(test::widget<QTabWidget>(*viewer, "SSTab3"), 1);
    f.cbLayerToLabel.SetListIndex(1);
    map_viewer::cbFieldToUse_DropDown(f);
    f.cbFieldToUse.SetListIndex(columnIndex);
    press("cmdLabel");
    test::showTab(test::widget<QTabWidget>(*viewer, "SSTab3"), 2);
    const QSize startSize = viewer->size();
    auto pointAtMiddleOfTop = [&] {
        const map::Layer* coloured = f.Map1.layer(f.lvLegend.items[0].tag);
        const map::Shapefile* drawn = coloured ? f.Map1.DrawnObject(coloured->handle) : nullptr;
        if (!drawn || drawn->NumShapes() == 0) return;
        const map::Point p = f.Map1.view.MapToPixel(drawn->ShapePoints()[drawn->NumShapes() / 2]);
        QTest::mouseMove(map, QPoint(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    auto resizeTo = [&](QSize size) {
        viewer->resize(size);
        test::settle();
        static_cast<gui::map_canvas::MapViewWidget*>(map)->finishResize();
        press("cmdZoomFull");
    };
    pointAtMiddleOfTop();
    shot("7-classes");

    // Maximised on a 1920 x 1080 screen: the map takes the room, the legend
    // shows the classes, the status line reads the pointer.
    const QRect screen = viewer->screen()->availableGeometry();
    viewer->move(screen.topLeft());
    resizeTo(screen.size());
    pointAtMiddleOfTop();
    shot("8-maximised");

    // Filled contour bands of the field below, made from its legend entry.
    clickEntry(2);
    f.txtContourInterval.text = "50";
    f.chkFilledContours.value = 1;
    prompts.continueChoices.push_back(columnIndex);
    press("cmdCreateContour");
    press("cmdZoomFull");
    shot("9-contours-maximised");
    resizeTo(startSize);
    shot("10-contours-start");

    // Two years with one class scheme: both fields added afresh, quantiles
    // on the top field, "Same classes for all point layers" ticked with it
    // active, so the field below takes the same classes and colours.
    press("cmdClearLayers");
    for (int i : {2, 3}) {
        dialogs.openAnswers.push_back(args[i].toStdString());
        press("cmdAddLayer");
    }
    press("cmdZoomFull");
    test::choose(test::widget<QComboBox>(*viewer, "cmbClasses"), 1);
    clickEntry(1);
    prompts.continueChoices.push_back(columnIndex);
    press("cmdColorBreaks");
    test::click(test::widget<QAbstractButton>(*viewer, "chkSameClasses"));
    press("cmdZoomFull");
    shot("11-same-classes");
    resizeTo(screen.size());
    shot("12-same-classes-maximised");
    resizeTo(startSize);

    // The page of "Export Map", as its dialog offers it.
    QTimer::singleShot(0, [&] {
        if (QWidget* page = QApplication::activeModalWidget()) {
            page->grab().save(out + "/13-export-page-dialog.png");
            static_cast<QDialog*>(page)->reject();
        }
    });
    gui::map_viewer::runPageDialog(viewer, f.exportPage);
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());
    return 0;
}
