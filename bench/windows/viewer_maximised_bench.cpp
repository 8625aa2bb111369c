// viewer-maximised-bench FIELD_A.shp FIELD_B.shp [COLUMN] [WIDTHxHEIGHT]
// The map viewer window maximised on a large screen (default 1800 x 1100):
// both fields added and each coloured with seven breaks on COLUMN (default
// YLD_VOL_DR); then the map's redraw at that size, as the window paints it
// (layers, labels, scale bar and north arrow), seven times; the status
// line's value under the pointer (the first reading builds the index of
// the points); then "Export
// Map" of the top field alone as PDF, SVG and PNG, three times each, with
// the files' sizes. Medians are printed. A benchmark, not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QPainter>

#include "forms/form_kit/dialogs.h"
#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_render.h"
#include "gui/map_canvas/map_view_widget.h"
#include "gui/map_export/map_file_export.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "map/system_info.h"
#include "forms/map_viewer/status_line.h"
#include "forms/map_viewer/viewer_events.h"

using namespace tarvel;
using Clock = std::chrono::steady_clock;

namespace {

template <typename F>
double medianMs(int runs, F work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int columnOf(const map::Shapefile& sf, const std::string& name) {
    for (int k = 0; k < sf.NumFields(); ++k)
        if (sf.FieldByIndex(k)->name == name) return k;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: viewer-maximised-bench FIELD_A.shp FIELD_B.shp [COLUMN] [WIDTHxHEIGHT]\n", stderr);
        return 2;
    }
    const std::string column = (args.size() > 3 ? args[3] : QStringLiteral("YLD_VOL_DR")).toStdString();
    QSize screen(1800, 1100);
    if (args.size() > 4) {
        const QStringList wh = args[4].split('x');
        if (wh.size() == 2) screen = QSize(wh[0].toInt(), wh[1].toInt());
    }
    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    gui::map_viewer::MapViewerWindow window(dialogs, prompts);
    map_viewer::ViewerForm& f = window.form();
    window.show();
    window.resize(screen);
    QApplication::processEvents();
    auto* map = window.findChild<gui::map_canvas::MapViewWidget*>("Map1");
    if (map) map->finishResize();
    for (int i : {1, 2}) {
        dialogs.openAnswers.push_back(args[i].toStdString());
        map_viewer::cmdAddLayer_Click(f);
    }
    map_viewer::cmdZoomFull_Click(f);
    for (int entry : {0, 1}) {
        f.lvLegend.selected = entry;
        prompts.continueChoices.push_back(columnOf(*f.Map1.GetObject(f.lvLegend.items[entry].tag), column));
        map_viewer::cmdColorBreaks_Click(f);
    }
    window.showForm();
    std::printf("window %d x %d, map %d x %d pixels, %d layers\n", window.width(), window.height(),
                f.Map1.view.Width(), f.Map1.view.Height(), f.Map1.NumLayers());
    const double redraw = medianMs(7, [&] {
        QImage img = gui::map_canvas::renderMapWithLabels(f.Map1, f.Map1.view, Qt::white);
        // As the window paints them: placed clear of the fields.
        const gui::map_canvas::Decorations d{true, true, map::systemInfo(f.Map1.MapSystem()).metresPerUnit,
                                             gui::map_canvas::occupiedPixels(f.Map1, f.Map1.view)};
        QPainter p(&img);
        gui::map_canvas::paintDecorations(p, f.Map1.view, QRectF(img.rect()), d, 1, 16);
    });
    std::printf("%-44s %9.1f ms (median of 7)\n", "redraw, two fields, seven breaks each", redraw);

    // The status line's value under the pointer: the first reading builds
    // the index of the coloured field's points, later ones only look.
    {
        f.statusColumn = map_viewer::ViewerForm::ValueColumn{
            f.lvLegend.items[0].tag, columnOf(*f.Map1.GetObject(f.lvLegend.items[0].tag), column)};
        map_viewer::PointerReadout readout;
        const map::Point centre =
            f.Map1.view.MapToPixel(f.Map1.DrawnObject(f.statusColumn->handle)->ShapePoints()[0]);
        std::string value;
        const double first = medianMs(1, [&] { value = readout.valueAt(f, centre.x, centre.y); });
        const double later = medianMs(101, [&] { value = readout.valueAt(f, centre.x + 1, centre.y); });
        std::printf("%-44s %9.1f ms, then %.1f us (median of 101): %s\n",
                    "value under the pointer, 10^6 points", first, later * 1000, value.c_str());
    }

    // The top field alone, whole in the view, as exported.
    f.lvLegend.items[1].checked = false;
    map_viewer::lvLegend_ItemCheck(f);
    f.lvLegend.selected = 0;
    map_viewer::cmdZoomToLayer_Click(f);
    const std::string folder = std::filesystem::temp_directory_path() / "viewer-maximised-bench";
    std::filesystem::create_directories(folder);
    for (const char* type : {"pdf", "svg", "png"}) {
        const std::string path = folder + "/map." + type;
        gui::map_export::PageOptions o;
        o.dpi = 150;
        o.title = "Bench";
        std::string reason;
        const double ms = medianMs(3, [&] { reason = gui::map_export::writeMapFile(f, path, o); });
        std::printf("%-44s %9.1f ms (median of 3), %.2f MB%s%s\n",
                    (std::string("Export Map, one field, ") + type + " at 150 dpi").c_str(), ms,
                    std::filesystem::exists(path) ? std::filesystem::file_size(path) / 1e6 : 0.0,
                    reason.empty() ? "" : ", failed: ", reason.c_str());
    }
    return 0;
}
