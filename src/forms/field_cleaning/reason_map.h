#pragma once
// The field map of the "Cleaning" page: every record at its place in
// metres, the kept ones grey, each removed one in the fixed colour of the
// filter that removed it (drawn over the kept ones, in filter order).
#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "common/color.h"
#include "forms/form_kit/picture_box.h"

namespace tarvel::field_cleaning {

inline constexpr Rgb kKeptColor = rgb(150, 150, 150);

// position magenta, delay brown, header red, pass_ends orange, speed blue,
// swath cyan, moisture olive, overlap purple, global black, local green.
Rgb reasonColor(cleaning::FilterId id);

// Draws the records into `box`, its frame the records' extents with a
// margin of 3 % (y up); the window shows it at the frame's aspect.
void drawReasonMap(form_kit::PictureBox& box, const cleaning::CleanInput& input,
                   const cleaning::CleanResult& result);

}  // namespace tarvel::field_cleaning
