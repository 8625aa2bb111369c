#pragma once
// The viewer's state as JSON, the form tarvel-map --state writes (described
// in the README): legend, boxes, colour buttons, tab, cursor mode, extents,
// layers with their shapes' colours and labels, and the messages shown.
#include <ostream>
#include <string>
#include <vector>

#include "forms/map_viewer/viewer_form.h"

namespace tarvel::app {

void writeMapState(std::ostream& out, const map_viewer::ViewerForm& f,
                   const std::vector<std::string>& messages);

}  // namespace tarvel::app
