// Zoom buttons, cursor modes and the select box.
#include <charconv>
#include <cmath>

#include "forms/map_viewer/select_highlight.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::map_viewer {

namespace {

constexpr double kZoomFactor = 0.3;

// The answer of the input box as a whole number in -32768 .. 32767, halves
// to even; nullopt for an empty answer, a text that is not a number and a
// number out of range.
std::optional<int> shapeIndexFrom(const std::string& answer) {
    const std::size_t b = answer.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const std::size_t e = answer.find_last_not_of(" \t");
    const char* first = answer.data() + b;
    const char* last = answer.data() + e + 1;
    if (*first == '+') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

void cmdZoomFull_Click(ViewerForm& f) { f.Map1.ZoomToMaxExtents(); }
void cmdZoomPrev_Click(ViewerForm& f) { f.Map1.ZoomToPrev(); }
void cmdZoomOut_Click(ViewerForm& f) { f.Map1.ZoomOut(kZoomFactor); }
void cmdZoomIn_Click(ViewerForm& f) { f.Map1.ZoomIn(kZoomFactor); }

void cmdZoomToLayer_Click(ViewerForm& f) {
    if (const std::optional<int> h = f.activeHandle()) f.Map1.ZoomToLayer(*h);
}

void cmdZoomToShape_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    const std::optional<std::string> answer =
        f.prompts.inputBox("Enter the shape index to zoom to.", "Zoom to shape", "0");
    if (!answer) return;
    const std::optional<int> index = shapeIndexFrom(*answer);
    if (!index) return;
    f.Map1.ZoomToShape(*h, *index);
}

void optCursorMode_Click(ViewerForm& f, int index) {
    if (index < 0 || index > 9) return;
    const int mode = index <= 4 ? index : 9 - index;
    for (auto& o : f.optCursorMode) o.value = false;
    f.optCursorMode[static_cast<std::size_t>(mode)].value = true;
    f.optCursorMode[static_cast<std::size_t>(9 - mode)].value = true;
    f.Map1.CursorMode = mode;
}

void Map1_SelectBoxFinal(ViewerForm& f, double left, double right, double bottom, double top) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    if (f.Map1.CursorMode != map::cmSelection || f.Map1.NumLayers() <= 0) return;
    if (!f.Map1.GetObject(*h)) return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    f.Map1.PixelToProj(left, bottom, x1, y1);
    f.Map1.PixelToProj(right, top, x2, y2);
    const std::optional<map::Extents> own = f.Map1.MapRectToLayer(*h, {x1, y1, x2, y2});
    if (!own) return;
    std::vector<long> found;
    if (!f.Map1.SelectShapes(*h, *own, found)) {
        // A click on an empty place clears the highlight; a dragged box
        // that meets nothing leaves it.
        const double clickSide = 2.0 * map::MapControl::kClickBoxHalf;
        if (right - left <= clickSide && bottom - top <= clickSide) clearHighlight(f);
        return;
    }
    showHighlight(f, *h, found);
}

}  // namespace tarvel::map_viewer
