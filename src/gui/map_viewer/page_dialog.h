#pragma once
// The page of "Export Map", asked in a small dialog modal to the window:
// the paper (the window's shape, A4, A3, Letter), the side it lies on and
// the margins; nullopt when cancelled.
#include <optional>

#include <QWidget>

#include "forms/map_viewer/page_choice.h"

namespace tarvel::gui::map_viewer {

std::optional<tarvel::map_viewer::PageChoice> runPageDialog(QWidget* parent,
                                                            const tarvel::map_viewer::PageChoice& offered);

}  // namespace tarvel::gui::map_viewer
