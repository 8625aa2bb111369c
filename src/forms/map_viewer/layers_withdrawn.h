#pragma once
// Layers an operation added, taken away again when a later step of it
// fails, so that it leaves either all its layers or none.
#include <algorithm>
#include <vector>

#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

// Removes the layers of `handles` with their legend entries and what the
// form keeps of them.
inline void withdrawLayers(ViewerForm& f, const std::vector<int>& handles) {
    for (int k = f.lvLegend.count(); k >= 1; --k) {
        const int tag = f.lvLegend.items[static_cast<std::size_t>(k - 1)].tag;
        if (std::find(handles.begin(), handles.end(), tag) != handles.end()) f.lvLegend.Remove(k);
    }
    for (int h : handles) f.Map1.RemoveLayer(h);
    f.forgetRemovedLayers();
}

}  // namespace tarvel::map_viewer
