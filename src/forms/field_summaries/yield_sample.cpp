/*
 * Gathers the scaled yields that pass the constraint range and the value bounds into s.workValues,
 * closing the gaps left by rejected shapes. The order of the shapes is kept, but a position no
 * longer tells which shape a value came from.
 */
#include "forms/field_summaries/yield_sample.h"

#include "forms/stats_form/field_access.h"

namespace tarvel::field_summaries {

long collectYieldSample(stats_form::StatsForm& f, const map::Shapefile& records, int field, double scale,
                        int yieldColumn, int rangeColumn, double low, double high) {
    stats_form::AnalysisState& s = f.state;
    const long S = records.NumShapes();
    const auto& y = stats_form::numericColumn(records, yieldColumn, field);
    const std::vector<double>* range =
        rangeColumn >= 0 ? &stats_form::numericColumn(records, rangeColumn, field) : nullptr;
    // One element more than there are shapes, as position 0 stays unused; positions after the
    // returned count hold 0 and are not part of the sample.
    s.workValues.assign(S + 1, 0.0f);
    const double lowLimit = s.lowerLimit, highLimit = s.upperLimit;
    long m = 0;
    for (long i = 0; i < S; ++i) {
        const double v = scale * y[i];
        if (range) {
            const double c = (*range)[i];
            if (!(lowLimit <= c && c <= highLimit)) continue;
        }
        // The negated test also drops a NaN yield.
        if (!(low <= v && v <= high)) continue;
        // Checked only after the bounds, so a huge yield that is left out anyway does not reach
        // this check.
        stats_form::requireSingleRange(v, field, i, "yield");
        // + 0.0f turns a negative zero into zero, so equal values are equal bits.
        s.workValues[++m] = static_cast<float>(v) + 0.0f;
    }
    return m;
}

}  // namespace tarvel::field_summaries
