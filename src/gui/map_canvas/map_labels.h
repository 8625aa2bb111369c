#pragma once
// Labels drawn on a map picture. Each label is centred on its map point; a
// label whose box would overlap one already drawn is skipped, so a dense
// layer stays legible and zooming in shows more of them.
#include <string>
#include <vector>

#include <QFont>
#include <QImage>

#include "common/color.h"
#include "map_component/viewport.h"

namespace tarvel::gui::map_canvas {

struct LabelSpot {
    std::string text;
    double x = 0, y = 0;  // map coordinates
    Rgb color = 0;
};

// Draws the labels in order onto `img` through the viewport; returns how
// many were drawn (those off the picture or overlapping are not).
int paintLabels(QImage& img, const map::Viewport& viewport, const std::vector<LabelSpot>& labels,
                const QFont& font = QFont());

}  // namespace tarvel::gui::map_canvas
