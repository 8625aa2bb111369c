#pragma once
// The select highlight over a layer's own colours: shown by a select box,
// cleared by the next one or a click on an empty place, lifted while a
// colouring changes the layer's colours underneath it.
#include <vector>

#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

// Gives the highlighted shapes their own colours back and forgets the highlight.
void clearHighlight(ViewerForm& f);
// Clears any highlight, then shows `shapes` of layer `handle` in the
// highlight colours, keeping their own colours for clearHighlight.
void showHighlight(ViewerForm& f, int handle, const std::vector<long>& shapes);

// While it lives, the highlight's shapes show their own colours, so that a
// colouring applied meanwhile becomes their own; at its end the same
// shapes are highlighted again (if their layer is still there).
class HighlightLifted {
public:
    explicit HighlightLifted(ViewerForm& f);
    ~HighlightLifted();
    HighlightLifted(const HighlightLifted&) = delete;
    HighlightLifted& operator=(const HighlightLifted&) = delete;

private:
    ViewerForm& f_;
    int handle_ = -1;
    std::vector<long> shapes_;
};

}  // namespace tarvel::map_viewer
