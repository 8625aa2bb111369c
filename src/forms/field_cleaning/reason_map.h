#pragma once
// The field map of the "Cleaning" page: the records at their places in
// metres, the kept ones grey, each removed one in the fixed colour of the
// filter that removed it (drawn over the kept ones, in filter order).
#include <array>
#include <string>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "common/color.h"
#include "forms/form_kit/picture_box.h"

namespace tarvel::field_cleaning {

inline constexpr Rgb kKeptColor = rgb(150, 150, 150);

// position magenta, delay brown, header red, pass_ends orange, speed blue,
// swath cyan, moisture olive, overlap purple, global black, local green.
Rgb reasonColor(cleaning::FilterId id);

// The removed records beyond the map's frame, by filter.
struct OutsideFrame {
    std::array<long, cleaning::kFilterCount> removed{};
    long total() const;
};

// Draws the records into `box`, its frame the kept records' extents with a
// margin of 3 % (y up; all records' extents when none is kept), so that a
// few GPS fliers do not shrink the field to a corner; the window shows it at
// the frame's aspect. The removed records beyond the frame are not drawn
// but counted.
OutsideFrame drawReasonMap(form_kit::PictureBox& box, const cleaning::CleanInput& input,
                           const cleaning::CleanResult& result);

// "3 removed records lie beyond the map (position 2, speed 1)."; empty when
// none does.
std::string outsideLine(const OutsideFrame& outside);

}  // namespace tarvel::field_cleaning
