// viewer-benchmark FIELD_A.shp FIELD_B.shp [LABELS.shp]
// Times the map viewer's operations on two large fields, on the same form
// the window uses, with the map drawn by the map canvas renderer into a
// 696 x 601 picture: adding both layers, a full redraw, a redraw zoomed in
// 2x, seven breaks on YLD_VOL_DR (the colouring and the redraw), a select
// box over half the field (the selection and the redraw), labels on every
// shape of LABELS.shp, and one frame of a pan drag (the cached picture moved).
// Each item but the first is run 5 times; the best and the median are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "gui/map_canvas/map_render.h"
#include "forms/map_viewer/viewer_events.h"

using namespace tarvel;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void timeIt(const char* what, int runs, const std::function<void()>& op) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        op();
        ms.push_back(msSince(t0));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s best %9.2f ms  median %9.2f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

QImage draw(map_viewer::ViewerForm& f) { return gui::map_canvas::renderMap(f.Map1, f.Map1.view, Qt::white); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: viewer-benchmark FIELD_A.shp FIELD_B.shp [LABELS.shp]\n");
        return 2;
    }
    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    map_viewer::ViewerForm f(dialogs, prompts);
    map_viewer::Form_Load(f);
    f.Map1.Resize(696, 601);

    const auto t0 = Clock::now();
    dialogs.openAnswers = {std::string(argv[1]), std::string(argv[2])};
    map_viewer::cmdAddLayer_Click(f);
    map_viewer::cmdAddLayer_Click(f);
    std::printf("%-40s once %9.2f ms  (%ld + %ld points)\n", "add both layers", msSince(t0),
                f.Map1.GetObject(0)->NumShapes(), f.Map1.GetObject(1)->NumShapes());
    if (!dialogs.messages.empty()) {
        std::fprintf(stderr, "%s\n", dialogs.messages[0].c_str());
        return 1;
    }
    // The top layer (field B) is hidden so that each redraw is of one 10^6-point layer.
    map_viewer::lvLegend_ItemClick(f, 2);  // field A active
    f.lvLegend.items[0].checked = false;
    map_viewer::lvLegend_ItemCheck(f);
    map_viewer::cmdZoomToLayer_Click(f);
    const auto t1 = Clock::now();
    draw(f);
    std::printf("%-40s once %9.2f ms\n", "first redraw (reads, converts the shapes)", msSince(t1));
    timeIt("full redraw, one colour", 5, [&] { draw(f); });
    f.Map1.view.ZoomAbout({348, 300.5}, 2);
    timeIt("redraw zoomed in 2x, one colour", 5, [&] { draw(f); });
    f.Map1.ZoomToPrev();

    const int yieldColumn = 8;  // YLD_VOL_DR
    timeIt("seven breaks: colouring (ApplyLegendColors)", 5, [&] {
        prompts.continueChoices = {yieldColumn};
        map_viewer::cmdColorBreaks_Click(f);
    });
    timeIt("full redraw, seven breaks", 5, [&] { draw(f); });
    f.Map1.view.ZoomAbout({348, 300.5}, 2);
    timeIt("redraw zoomed in 2x, seven breaks", 5, [&] { draw(f); });
    f.Map1.ZoomToPrev();

    // A select box over the left half of the field as drawn.
    map_viewer::optCursorMode_Click(f, 6);
    const map::Extents e = *f.Map1.LayerExtents(0);
    const map::Point tl = f.Map1.view.MapToPixel({e.xMin, e.yMax}),
                     br = f.Map1.view.MapToPixel({e.xMax, e.yMin});
    const double midX = (tl.x + br.x) / 2;
    timeIt("select box over half the field", 5, [&] {
        f.Map1.MouseDown(tl.x - 1, tl.y - 1);
        f.Map1.MouseMove(midX, br.y + 1);
        f.Map1.MouseUp(midX, br.y + 1);
    });
    long lit = 0;
    for (Rgb c : f.Map1.layer(0)->shapeFillColors) lit += c == map_viewer::kHighlightFill;
    std::printf("%-40s %ld shapes highlighted\n", "", lit);
    timeIt("full redraw with the highlight", 5, [&] { draw(f); });

    // One frame of a pan drag: the cached picture drawn moved by the drag.
    const QImage cached = draw(f);
    QImage frame(cached.size(), QImage::Format_RGB32);
    timeIt("pan frame (cached picture moved)", 5, [&] {
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.drawImage(QPoint(37, -21), cached);
    });

    if (argc > 3) {
        dialogs.openAnswers = {std::string(argv[3])};
        map_viewer::cmdAddLayer_Click(f);
        const int h = f.lvLegend.items[0].tag;
        map_viewer::cbLayerToLabel_DropDown(f);
        for (std::size_t i = 0; i < f.cbLayerToLabel.items.size(); ++i)
            if (map_viewer::itemNumber(f.cbLayerToLabel.items[i]) == h) f.cbLayerToLabel.SetListIndex(int(i));
        map_viewer::cbFieldToUse_DropDown(f);
        f.cbFieldToUse.SetListIndex(yieldColumn);
        for (auto& item : f.lvLegend.items) item.checked = item.tag == h;
        map_viewer::lvLegend_ItemCheck(f);
        map_viewer::cmdZoomFull_Click(f);
        timeIt("labels on every shape (Label Shapes)", 5, [&] {
            map_viewer::btnClearLabels_Click(f);
            map_viewer::cmdLabel_Click(f);
        });
        std::printf("%-40s %zu labels kept\n", "", f.Map1.layer(h)->labels.size());
        timeIt("full redraw of the labelled layer", 5, [&] { draw(f); });
    }
    return 0;
}
