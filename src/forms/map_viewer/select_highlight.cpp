/*
 * Swaps the colours of chosen shapes for the highlight's and puts them back later. The form's
 * single highlight record holds a layer handle and three parallel lists: shape, own fill, own
 * line. Showing clears first, so what gets saved is a shape's own colour and not an earlier
 * highlight's.
 */
#include "forms/map_viewer/select_highlight.h"

namespace tarvel::map_viewer {

void clearHighlight(ViewerForm& f) {
    if (!f.highlight) return;
    const ViewerForm::Highlight h = std::move(*f.highlight);
    f.highlight.reset();
    if (!f.Map1.GetObject(h.handle)) return;
    for (std::size_t k = 0; k < h.shapes.size(); ++k) {
        f.Map1.SetShapeFillColor(h.handle, h.shapes[k], h.fill[k]);
        f.Map1.SetShapeLineColor(h.handle, h.shapes[k], h.line[k]);
    }
}

void showHighlight(ViewerForm& f, int handle, const std::vector<long>& shapes) {
    clearHighlight(f);
    const map::Layer* l = f.Map1.layer(handle);
    if (!l || !l->shapefile) return;
    ViewerForm::Highlight h{handle, {}, {}, {}};
    for (const long i : shapes) {
        // A number outside either colour list is skipped whole, so the three lists stay equally
        // long and clearHighlight can index them together.
        if (i < 0 || static_cast<std::size_t>(i) >= l->shapeFillColors.size() ||
            static_cast<std::size_t>(i) >= l->shapeLineColors.size())
            continue;
        h.shapes.push_back(i);
        h.fill.push_back(l->shapeFillColors[static_cast<std::size_t>(i)]);
        h.line.push_back(l->shapeLineColors[static_cast<std::size_t>(i)]);
    }
    // Painting starts after all colours are saved, so a shape listed twice does not save the
    // highlight as its own colour.
    for (const long i : h.shapes) {
        f.Map1.SetShapeFillColor(handle, i, kHighlightFill);
        f.Map1.SetShapeLineColor(handle, i, kHighlightLine);
    }
    f.highlight = std::move(h);
}

HighlightLifted::HighlightLifted(ViewerForm& f) : f_(f) {
    if (!f.highlight) return;
    handle_ = f.highlight->handle;
    shapes_ = f.highlight->shapes;
    clearHighlight(f);
}

HighlightLifted::~HighlightLifted() {
    if (handle_ < 0) return;
    try {
        showHighlight(f_, handle_, shapes_);
    } catch (...) {
        // Out of memory while keeping the shapes' colours: the highlight is
        // dropped and the shapes keep their own colours.
        f_.highlight.reset();
    }
}

}  // namespace tarvel::map_viewer
