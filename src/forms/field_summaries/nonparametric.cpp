#include "forms/field_summaries/nonparametric.h"

#include <cmath>

#include "common/number_text.h"
#include "engine/orderstats/order_statistic.h"
#include "forms/field_summaries/yield_sample.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_summaries {

using orderstats::selectOrderStatistic;

stats_form::FieldMedians NonParametric(stats_form::StatsForm& f, const map::Shapefile& records,
                                       stats_form::BoxIndex ik) {
    using stats_form::shownNumber;
    stats_form::AnalysisState& s = f.state;
    const int field = ik - 2;
    const double scale = leadingNumber(f.txtScaleYOf(field).text);

    const long n =
        collectYieldSample(f, records, field, scale, s.sourceColumn,
                           f.chkLimits.checked() ? s.rangeColumn : -1, s.lowerThreshold, s.upperThreshold);

    auto at = [&](double p) { return selectOrderStatistic(s.workValues, n, p); };
    const float median = at(0.5);
    const float upper = at(0.25), lower = at(0.75);
    const float iqRange = upper - lower;
    const float ratio = upper / lower;
    const stats_form::FieldMedians shown{
        shownNumber(signPaddedText(median)), shownNumber(signPaddedText(iqRange)),
        shownNumber(signPaddedText(at(0.95))), shownNumber(signPaddedText(at(0.05)))};
    f.txtAvg[ik].text = shown.median.text;
    f.txtStDev[ik].text = shown.iqRange.text;
    f.txtStDev[ik + 2].text = std::isfinite(ratio) ? signPaddedText(ratio) : kUndefinedRatio;
    f.txt05[ik].text = shown.value05.text;
    f.txt95[ik].text = shown.value95.text;
    f.cmdReCalc[ik].visible = true;
    return shown;
}

}  // namespace tarvel::field_summaries
