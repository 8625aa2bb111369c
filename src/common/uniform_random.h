#pragma once
// The one process-wide uniform generator on [0, 1). Fixed seed, never
// reseeded, so every program start repeats the same sequence.
namespace tarvel {

float nextUniform();

}  // namespace tarvel
