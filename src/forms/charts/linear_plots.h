#pragma once
// The scatter plot of one field's yield against its regressor with the
// least-squares (red) and robust (green) lines, the line and axis boxes, and
// the yield colouring of the field's map.
#include <cstdint>

#include "map/shapefile.h"
#include "forms/stats_form/stage_results.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::charts {

// k = 0 Field 1, 1 Field 2; records: the field's records as the run reads
// them. C, m: least-squares intercept and slope; CR, MR: robust ones (used
// only while chkRLS is ticked). ScaleFactorX may be overwritten by the yield
// scale when chkPlotGraphs is not ticked. The axis ranges come from both
// fields' shown results.
void LinearPlots(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k, double ScalefactorY,
                 double& ScaleFactorX, double C, double m, double CR, float MR,
                 const stats_form::BothFields& results);

// Fmap(k) (emptied by the run before) gets the field's records as its layer,
// its shapes graded by the yield column (sourceColumn) from cmdMinColor's
// colour at the lower Gaussian 0.95 value of both fields to cmdMaxColor's at
// the higher 0.05 value. LinearPlots ends with it.
void ColourFieldMap(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k,
                    const stats_form::BothFields& results);

void swap(double& x1, double& x2);

// The two axis-range buttons of the plots panel: 0 -> 1, 1 -> 2, 2 -> 1.
void cmdYScale_Click(stats_form::StatsForm& f);
void cmdXScale_Click(stats_form::StatsForm& f);

}  // namespace tarvel::charts
