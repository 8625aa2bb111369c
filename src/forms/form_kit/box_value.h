#pragma once
// A box's text read back as a number, by the leading-number parse. The
// stages of a run read earlier results back from their boxes on purpose:
// the rounded text the window shows is what the next stage works on.
#include "common/number_text.h"
#include "forms/form_kit/controls.h"

namespace tarvel::form_kit {

inline double boxValue(const TextBox& box) { return leadingNumber(box.text); }
// The same value stored into a single.
inline float boxSingleValue(const TextBox& box) { return static_cast<float>(boxValue(box)); }

}  // namespace tarvel::form_kit
