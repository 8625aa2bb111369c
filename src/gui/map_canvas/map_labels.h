#pragma once
// Labels drawn on a map picture. Each label is centred on its map point; a
// label whose box would overlap one already drawn is skipped, so a dense
// layer stays legible and zooming in shows more of them.
#include <vector>

#include <QFont>
#include <QImage>

#include "map/map_model.h"
#include "map/viewport.h"

namespace tarvel::gui::map_canvas {

// Draws the label sets in order (each set's labels in order) onto `img`
// through the viewport; returns how many were drawn (those off the picture
// or overlapping one drawn before are not).
int paintLabels(QImage& img, const map::Viewport& viewport,
                const std::vector<const std::vector<map::MapLabel>*>& sets, const QFont& font = QFont());
// The same with any painter (a vector export) over a map area of `area` pixels.
int paintLabels(class QPainter& painter, QSize area, const map::Viewport& viewport,
                const std::vector<const std::vector<map::MapLabel>*>& sets, const QFont& font = QFont());
inline int paintLabels(QImage& img, const map::Viewport& viewport, const std::vector<map::MapLabel>& labels,
                       const QFont& font = QFont()) {
    return paintLabels(img, viewport, {&labels}, font);
}

}  // namespace tarvel::gui::map_canvas
