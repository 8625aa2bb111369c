#pragma once
// Analysis state as a run leaves it with the start thresholds and limits:
// every yield and constraint value from 0 to 99999 is kept.
#include "forms/stats_form/analysis_state.h"

namespace tarvel::test {

inline void keepStartBand(stats_form::AnalysisState& s) {
    s.lowerThreshold = 0;
    s.upperThreshold = 99999;
    s.lowerLimit = 0;
    s.upperLimit = 99999;
}

}  // namespace tarvel::test
