// contour-screenshots OUTDIR FIELD.shp [COLUMN] [INTERVAL]
// Opens the map viewer, shows the contour options frame, makes line
// contours (IDW2) and filled bands (Nat. Neighbor., smoothed) of COLUMN
// (default YLD_VOL_DR) every INTERVAL (default 50), saves the surface with
// "Save Layer" and adds it again with "Add Grid File", saving a picture of
// the viewer after each step; last the contour options in the maximised
// window. For looking at the result; not a test.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QStyleFactory>
#include <QTimer>

#include "forms/form_kit/dialogs.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "forms/map_viewer/viewer_events.h"
#include "gui/window_driver/window_driver.h"

using namespace tarvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: contour-screenshots OUTDIR FIELD.shp [COLUMN] [INTERVAL]\n", stderr);
        return 2;
    }
    const QString out = args[1];
    const std::string field = args[2].toStdString();
    const std::string column = (args.size() > 3 ? args[3] : QStringLiteral("YLD_VOL_DR")).toStdString();
    const std::string interval = (args.size() > 4 ? args[4] : QStringLiteral("50")).toStdString();
    QDir().mkpath(out);

    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    gui::map_viewer::MapViewerWindow viewer(dialogs, prompts);
    viewer.show();
    viewer.move(20, 20);
    test::settle();
    map_viewer::ViewerForm& f = viewer.form();
    auto shot = [&](const char* name) {
        viewer.showForm();
        test::settle();
        const QString path = out + "/" + name + ".png";
        viewer.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    auto press = [&](const char* name) { test::click(test::widget<QAbstractButton>(viewer, name)); };
    auto addField = [&] {
        dialogs.openAnswers.push_back(field);
        press("cmdAddLayer");
        map_viewer::lvLegend_ItemClick(f, 1);
    };
    auto columnIndex = [&] {
        const map::Shapefile* top = f.Map1.GetObject(f.lvLegend.items[0].tag);
        for (int k = 0; top && k < top->NumFields(); ++k)
            if (top->FieldByIndex(k)->name == column) return k;
        return 0;
    };

    addField();
    // The frame as it waits (the scripted prompts answer at once, so it is
    // shown here by hand with the list the button fills).
    f.cmbContourToUse.Clear();
    const map::Shapefile* sf = f.Map1.GetObject(f.lvLegend.items[0].tag);
    for (int k = 0; sf && k < sf->NumFields(); ++k)
        f.cmbContourToUse.AddItem(std::to_string(k) + " - " + sf->FieldByIndex(k)->name);
    f.cmbContourToUse.SetListIndex(columnIndex());
    map_viewer::showAutomaticGrid(f, f.lvLegend.items[0].tag, columnIndex());
    f.txtContourInterval.text = interval;
    f.fraContourToUse.visible = true;
    shot("1-contour-options");
    f.fraContourToUse.visible = false;

    map_viewer::Option3_Click(f, 3);
    prompts.continueChoices.push_back(columnIndex());
    press("cmdCreateContour");
    shot("2-lines-idw2");

    press("cmdClearLayers");
    addField();
    map_viewer::Option3_Click(f, 5);
    f.chkFilledContours.value = 1;
    f.chkSmoothContours.value = 1;
    map_viewer::chkSmoothContours_Click(f);
    prompts.continueChoices.push_back(columnIndex());
    press("cmdCreateContour");
    shot("3-bands-natural-neighbour");

    // The surface saved as GeoTIFF and added again as a grid file.
    const std::string tif = (out + "/surface.tif").toStdString();
    map_viewer::lvLegend_ItemClick(f, 2);
    dialogs.saveAnswers.push_back(tif);
    press("cmdSaveLayer");
    press("cmdClearLayers");
    dialogs.openAnswers.push_back(tif);
    press("cmdAddGrid");
    shot("4-grid-file");
    press("cmdZoomIn");
    press("cmdZoomIn");
    shot("5-grid-zoomed");

    // The contour options again, the window maximised.
    press("cmdClearLayers");
    addField();
    viewer.showMaximized();
    test::settleResize();
    map_viewer::showAutomaticGrid(f, f.lvLegend.items[0].tag, columnIndex());
    f.fraContourToUse.visible = true;
    shot("6-contour-options-maximised");
    f.fraContourToUse.visible = false;
    for (const std::string& m : dialogs.messages) std::printf("message: %s\n", m.c_str());
    return 0;
}
