#pragma once
// The small variogram chart of a field: the empirical semivariances as
// points, the fitted model as a line, over distances from 0 to the cutoff.
#include "forms/form_kit/picture_box.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/variogram_model.h"

namespace tarvel::spatial {

inline constexpr Rgb kVariogramPointColor = rgb(0, 0, 0);
inline constexpr Rgb kVariogramLineColor = rgb(255, 0, 0);

// Clears the box and draws into it; the box keeps its background colour.
void drawVariogram(form_kit::PictureBox& pic, const geostat::EmpiricalVariogram& v,
                   const geostat::VariogramModel& model);

}  // namespace tarvel::spatial
