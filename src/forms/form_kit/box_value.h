#pragma once
// A box's text read as a number, by the leading-number parse: for what the
// user types into a box (thresholds, limits). The stages of a run hand their
// results on as values (stats_form/stage_results.h), not through the boxes.
#include "common/number_text.h"
#include "forms/form_kit/controls.h"

namespace tarvel::form_kit {

inline double boxValue(const TextBox& box) { return leadingNumber(box.text); }
// The same value stored into a single.
inline float boxSingleValue(const TextBox& box) { return static_cast<float>(boxValue(box)); }

}  // namespace tarvel::form_kit
