#pragma once
// The robust line search: iter + 1 candidate slopes turned through half a
// turn from a quarter-turn below the incoming line, each through the incoming
// line's centre point shifted by a random jitter; the candidate with the
// smallest median squared residual over every shape is chosen (the later one
// on a tie). Then the two-pass choice of inliers with weights 0 or 1.
#include <cstdint>
#include <vector>

#include "forms/stats_form/stats_form.h"

namespace tarvel::analysis {

struct RobustSample {
    const std::vector<double>* yCells = nullptr;  // raw yield cells
    const std::vector<double>* xCells = nullptr;  // raw regressor cells
    double yScale = 1, xScale = 1;
};

// Candidate slope j of iter: tan(atan(m) - pi/2 + j*pi/iter).
double candidateSlope(double m, int iter, int j);

// The iteration count read from the "Number of Iterations" text: its value
// rounded to a whole number, raised to 10 when below. Throws ActionFailure
// above the largest count the search accepts.
int iterationCount(const std::string& text);

// Runs the search and sets state.inlierWeights (and leaves the squared
// residuals about the chosen line in state.workValues). xm, ym: the incoming
// line's centre point; aa, m: in the incoming line, out the chosen line.
// field (0/1) names the field in messages.
void robustSearchAndWeights(stats_form::StatsForm& f, const RobustSample& sample, double xm, double ym,
                            double& aa, double& m, int field);

}  // namespace tarvel::analysis
