#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "fieldgen/log_simulator.h"

namespace {

using tarvel::fieldgen::Artefact;
using tarvel::fieldgen::LogRecord;

constexpr double kFoot = 0.3048;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A pass wandering onto the one before cuts again only the ground that pass
// harvested: where the pass before cut part of its swath, the strip it left
// standing is cut now, and the logged yield falls by the share of the swath
// harvested before, not by how far the pass wandered. The share is measured
// from the records: the far edge of the pass before beside each record
// against the record's near edge (the records of the pass before within 3 m
// along the field, where they lie in one line).
TEST(LogSimulator, AWanderingPassLosesTheShareOfItsSwathHarvestedBefore) {
    tarvel::fieldgen::LogOptions options;
    options.records = 20000;
    options.seed = 8;  // holds passes wandering onto passes of part of the swath
    options.delaySeconds = 0;
    const std::vector<LogRecord> log = tarvel::fieldgen::simulateLog(options);
    std::map<int, std::vector<std::size_t>> byPass;
    for (std::size_t i = 0; i < log.size(); ++i) byPass[log[i].pass].push_back(i);
    // Per wandering pass: logged / true yield less the yield left by the
    // measured share, for the records well inside the stretch.
    std::map<int, std::vector<double>> misfit;
    std::map<int, double> swathBefore;
    for (std::size_t i = 2; i + 2 < log.size(); ++i) {
        bool inside = true;
        for (std::size_t k = i - 2; k <= i + 2; ++k)
            inside = inside && log[k].artefact == Artefact::Overlap && log[k].pass == log[i].pass;
        if (!inside) continue;
        std::vector<double> edges;
        for (std::size_t j : byPass[log[i].pass - 1])
            if (std::fabs(log[j].y - log[i].y) < 3) edges.push_back(log[j].x + log[j].swathFt * kFoot / 2);
        ASSERT_FALSE(edges.empty()) << i;
        // Not where the pass before starts or ends a wander of its own.
        if (*std::max_element(edges.begin(), edges.end()) - *std::min_element(edges.begin(), edges.end()) > 2)
            continue;
        const double swath = log[i].swathFt * kFoot;
        const double share = std::clamp((median(edges) - (log[i].x - swath / 2)) / swath, 0.0, 1.0);
        misfit[log[i].pass].push_back(log[i].yield / log[i].trueYield - (1 - share));
        swathBefore[log[i].pass] = log[byPass[log[i].pass - 1].front()].swathFt * kFoot;
    }
    int ontoPartial = 0;
    for (const auto& [pass, values] : misfit) {
        SCOPED_TRACE(pass);
        ASSERT_GE(values.size(), 5u);
        EXPECT_NEAR(median(values), 0, 0.06);
        ontoPartial += swathBefore[pass] < 0.9 * 30 * kFoot;
    }
    EXPECT_GE(ontoPartial, 1);
}

}  // namespace
