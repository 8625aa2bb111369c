#pragma once
// "Smooth Contours": passes of a 3 x 3 binomial filter over a surface.
#include <string_view>

#include "engine/surface/grid.h"

namespace tarvel::surface {

constexpr int kMinSmoothingPasses = 1;
constexpr int kMaxSmoothingPasses = 20;

// The number of passes a "Degree" text asks for: its leading number (the
// program's one way of reading a number from a text, so "abc" and "" read as
// 0 and "3 passes" as 3), rounded to the nearest whole number, halves away
// from zero, and then taken to the nearest of 1 .. 20 ("abc" gives 1, "1e9"
// gives 20).
int smoothingPasses(std::string_view degreeText);

// passes times: every cell with a value becomes the 1-2-1 by 1-2-1 weighted
// mean of itself and its eight neighbours, the neighbours without a value
// (or beyond the edge) left out and the weights of the others scaled up.
// Cells without a value stay without one.
void smooth(Grid& grid, int passes);

}  // namespace tarvel::surface
