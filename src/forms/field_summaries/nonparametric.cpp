#include "forms/field_summaries/nonparametric.h"

#include <cmath>

#include "common/number_text.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/field_summaries/yield_sample.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_summaries {

using orderstats::selectOrderStatistic;

void NonParametric(stats_form::StatsForm& f, const std::string& Sname, stats_form::BoxIndex ik) {
    stats_form::AnalysisState& s = f.state;
    const int field = ik - 2;
    stats_form::openFieldRecords(s, s.fieldShapefile, Sname, field);
    const double scale = leadingNumber(f.txtScaleYOf(field).text);

    const long n =
        collectYieldSample(f, field, scale, s.sourceColumn, f.chkLimits.checked() ? s.rangeColumn : -1,
                           s.lowerThreshold, s.upperThreshold);

    auto at = [&](double p) { return selectOrderStatistic(s.workValues, n, p); };
    const float median = at(0.5);
    const float upper = at(0.25), lower = at(0.75);
    f.txtAvg[ik].text = signPaddedText(median);
    const float iqRange = upper - lower;
    f.txtStDev[ik].text = signPaddedText(iqRange);
    const float ratio = upper / lower;
    f.txtStDev[ik + 2].text = std::isfinite(ratio) ? signPaddedText(ratio) : kUndefinedRatio;
    f.txt05[ik].text = signPaddedText(at(0.05));
    f.txt95[ik].text = signPaddedText(at(0.95));
    f.cmdReCalc[ik].visible = true;
}

}  // namespace tarvel::field_summaries
