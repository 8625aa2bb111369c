/*
 * Fills the median, quartile and percentile boxes for one field of the statistics window. The
 * scaled column is filtered into s.workValues from index 1 up, and each statistic is then selected
 * from its first n entries without sorting them. Fractions count from the largest value down, so
 * 0.25 gives the upper quartile and 0.75 the lower.
 */
#include "orderstats/nonparametric.h"

#include <cmath>

#include "common/number_text.h"
#include "orderstats/order_statistic.h"
#include "stats_window/form/field_access.h"

namespace tarvel::orderstats {

void NonParametric(form::StatsForm& f, const std::string& Sname, std::int16_t ik) {
    form::AnalysisState& s = f.state;
    const int field = ik - 2;
    form::openFieldShapefile(s.fieldShapefile, Sname, field);
    const long S = s.fieldShapefile.NumShapes();
    const double scale = leadingNumber(f.txtScaleYOf(field).text);

    const auto& y = form::numericColumn(s.fieldShapefile, s.sourceColumn, field);
    const std::vector<double>* range =
        f.chkLimits.checked() ? &form::numericColumn(s.fieldShapefile, s.rangeColumn, field) : nullptr;

    // Slot 0 stays 0 and values start at 1, so S + 1 entries suffice even when no row is filtered
    // out.
    s.workValues.assign(S + 1, 0.0f);
    long n = 0;
    const double lowLimit = s.lowerLimit, highLimit = s.upperLimit;
    const double lowThr = s.lowerThreshold, highThr = s.upperThreshold;
    for (long i = 0; i < S; ++i) {
        const double v = scale * y[i];
        if (range) {
            const double c = (*range)[i];
            if (!(lowLimit <= c && c <= highLimit)) continue;
        }
        // Negated so that a NaN, which fails both comparisons, is skipped too.
        if (!(lowThr <= v && v <= highThr)) continue;
        // + 0.0f turns a negative zero into zero, so equal values are equal bits.
        s.workValues[++n] = static_cast<float>(v) + 0.0f;
    }

    auto at = [&](double p) { return selectOrderStatistic(s.workValues, n, p); };
    const float median = at(0.5);
    const float upper = at(0.25), lower = at(0.75);
    f.txtAvg[ik].text = signPaddedText(median);
    const float range_ = upper - lower;
    f.txtStDev[ik].text = signPaddedText(range_);
    const float ratio = upper / lower;
    // A lower quartile of 0, or no values at all (0 / 0), makes the ratio non-finite.
    f.txtStDev[ik + 2].text = std::isfinite(ratio) ? signPaddedText(ratio) : kUndefinedRatio;
    f.txt05[ik].text = signPaddedText(at(0.05));
    f.txt95[ik].text = signPaddedText(at(0.95));
    f.cmdReCalc[ik].visible = true;
}

}  // namespace tarvel::orderstats
