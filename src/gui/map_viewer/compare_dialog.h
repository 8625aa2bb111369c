#pragma once
// The small dialog of "Compare Layers": layer A, layer B and more, each
// point layer's column, the method, the cell size, the search radius and
// the CV threshold of the stability classes.
#include <optional>

#include "forms/map_viewer/compare_choice.h"

class QWidget;

namespace tarvel::gui::map_viewer {

// Modal to parent; nullopt when cancelled.
std::optional<tarvel::map_viewer::CompareChoice> runCompareDialog(
    QWidget* parent, const tarvel::map_viewer::CompareOffer& offer);

}  // namespace tarvel::gui::map_viewer
