#pragma once
// The small dialog of "Compare Layers": layer A, layer B and more, each
// point layer's numeric column, the method, the cell size, the search
// radius, the CV threshold of the stability classes and the colour range of
// B − A. Rows A, B, … start at the layers in the order added with their
// first columns (compare_defaults.h); A's column is chosen for the others.
#include <optional>

#include "forms/map_viewer/compare_choice.h"

class QWidget;

namespace tarvel::gui::map_viewer {

// Modal to parent; nullopt when cancelled.
std::optional<tarvel::map_viewer::CompareChoice> runCompareDialog(
    QWidget* parent, const tarvel::map_viewer::CompareOffer& offer);

}  // namespace tarvel::gui::map_viewer
