#pragma once
// The geostatistics routines report unusable input as an Outcome (a result
// or the one-line reason why there is none), the engines' one result type.
#include "common/outcome.h"

namespace tarvel::geostat {

using tarvel::Outcome;

}  // namespace tarvel::geostat
