#include "forms/analysis/robust_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <numbers>
#include <optional>

#include "common/number_text.h"
#include "common/run_workers.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;
using stats_form::fieldLabel;

namespace {
constexpr int kMaxIterations = 100000;

// Squared residual of shape i about the line (a, b), as a single.
inline float squaredResidual(const RobustSample& smp, double a, double b, std::size_t i) {
    const double y = smp.yScale * (*smp.yCells)[i];
    const double x = smp.xScale * (*smp.xCells)[i];
    const float e = static_cast<float>(y - a - x * b);
    return e * e;
}

// Squared residual of every shape about the line (a, b) at positions 1..S
// of the buffer.
void squaredResiduals(const RobustSample& smp, double a, double b, std::vector<float>& out) {
    const std::size_t S = smp.yCells->size();
    for (std::size_t i = 0; i < S; ++i) out[i + 1] = squaredResidual(smp, a, b, i);
}

// The median squared residual about (a, b): made as it is counted, without an
// array of them, unless the sample needs one (then `buffer`, filled first).
float medianSquaredResidual(const RobustSample& smp, double a, double b, std::vector<float>& buffer) {
    const long S = static_cast<long>(smp.yCells->size());
    const std::optional<float> med = orderstats::selectOrderStatisticOf(
        S, 0.5, [&](std::size_t i) { return squaredResidual(smp, a, b, i); });
    if (med) return *med;
    buffer.assign(static_cast<std::size_t>(S) + 1, 0.0f);
    squaredResiduals(smp, a, b, buffer);
    return orderstats::selectOrderStatistic(buffer, S, 0.5);
}
}  // namespace

double candidateSlope(double m, int iter, int j) {
    return std::tan(std::atan(m) - std::numbers::pi / 2 + j * std::numbers::pi / iter);
}

int iterationCount(const std::string& text) {
    const double v = std::nearbyint(leadingNumber(text));  // halves to even
    if (!(v <= kMaxIterations)) {
        throw ActionFailure("The Number of Iterations may be at most " + std::to_string(kMaxIterations) +
                            ".");
    }
    return v < 10 ? 10 : static_cast<int>(v);
}

void robustSearchAndWeights(stats_form::StatsForm& f, const RobustSample& smp, double xm, double ym,
                            double& aa, double& m, int field) {
    stats_form::AnalysisState& s = f.state;
    const long S = static_cast<long>(smp.yCells->size());
    s.inlierWeights.assign(S + 1, 0);
    s.workValues.assign(S + 1, 0.0f);
    float best = 1E17f;

    const int iter = iterationCount(f.txtIter.text);
    // Each candidate is a pass over every shape: bound the whole search.
    constexpr double kMaxEvaluations = 4e9;
    if ((iter + 1.0) * static_cast<double>(S) > kMaxEvaluations) {
        const long most = static_cast<long>(kMaxEvaluations / static_cast<double>(S)) - 1;
        throw ActionFailure(fieldLabel(field) + ": the Number of Iterations may be at most " +
                            std::to_string(most) + " for a field of " + std::to_string(S) + " shapes.");
    }
    const float yRange = s.fitYMax - s.fitYMin;

    // The candidates in trial order, each with its jitter drawn in that order.
    struct Candidate {
        double a = 0, b = 0;
        float med = 0;
    };
    std::vector<Candidate> candidates(static_cast<std::size_t>(iter) + 1);
    for (int j = 0; j <= iter; ++j) {
        const double b = candidateSlope(m, iter, j);
        const float r = s.robustDraws.next();
        const double jitter = yRange * (0.5 - r) / 5;
        candidates[j].b = b;
        candidates[j].a = ym - xm * b + jitter;
    }

    // Each candidate's median squared residual is independent of the others:
    // they are evaluated side by side, the residuals made as they are counted
    // (a worker fills a buffer of its own only for a sample that needs one).
    const unsigned workers = std::max(
        1u, std::min({std::thread::hardware_concurrency(), 8u, static_cast<unsigned>(candidates.size()),
                      static_cast<unsigned>(S / 20000 + 1)}));
    std::atomic<std::size_t> next{0};
    runWorkers(workers, [&](unsigned) {
        std::vector<float> buffer;
        for (std::size_t j; (j = next++) < candidates.size();)
            candidates[j].med = medianSquaredResidual(smp, candidates[j].a, candidates[j].b, buffer);
    });

    double chosenA = aa, chosenB = m;
    for (const Candidate& c : candidates) {
        if (c.med <= best) {  // a later candidate wins a tie
            best = c.med;
            chosenA = c.a;
            chosenB = c.b;
        }
    }
    aa = chosenA;
    m = chosenB;
    squaredResiduals(smp, aa, m, s.workValues);

    // Inlier weights: |residual| <= 2.5 scales, the scale first from the
    // median, then from the first pass's inliers.
    const double sigma0 = std::sqrt(static_cast<double>(best)) * (1 + 5.0 / (S - 3)) * 1.4826;
    if (!(sigma0 > 0) || !std::isfinite(sigma0)) {
        throw ActionFailure(fieldLabel(field) +
                            ": the robust fit's scale is 0 (at least half of the points lie "
                            "exactly on one line), so its inliers cannot be chosen.");
    }
    long k = 0;
    double Q = 0;
    for (long i = 0; i < S; ++i) {
        const double r2 = s.workValues[i + 1];
        const bool in = (r2 / sigma0) / sigma0 <= 6.25;
        s.inlierWeights[i] = in ? 1 : 0;
        if (in) {
            ++k;
            Q += r2;
        }
    }
    if (k - 2 < 1) {
        for (long i = 0; i < S; ++i) s.inlierWeights[i] = 1;
        return;
    }
    const double sigma2 = Q / (k - 2);
    if (!(sigma2 > 0)) {
        throw ActionFailure(fieldLabel(field) +
                            ": the robust fit's inliers lie exactly on its line (a scale of 0), so "
                            "the inliers cannot be chosen.");
    }
    for (long i = 0; i < S; ++i) {
        const double r2 = s.workValues[i + 1];
        s.inlierWeights[i] = std::fabs(r2 / sigma2) <= 6.25 ? 1 : 0;
    }
}

}  // namespace tarvel::analysis
