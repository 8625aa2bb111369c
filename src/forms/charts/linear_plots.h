#pragma once
// The scatter plot of one field's yield against its regressor with the
// least-squares (red) and robust (green) lines, the line and axis boxes, and
// the yield colouring of the field's map.
#include <cstdint>
#include <string>

#include "forms/stats_form/stats_form.h"

namespace tarvel::charts {

// k = 0 Field 1, 1 Field 2. C, m: least-squares intercept and slope; CR, MR:
// robust ones (used only while chkRLS is ticked). ScaleFactorX may be
// overwritten by the yield scale when chkPlotGraphs is not ticked.
void LinearPlots(stats_form::StatsForm& f, const std::string& Sname, std::int16_t k, double ScalefactorY,
                 double& ScaleFactorX, double C, double m, double CR, float MR);

// Fmap(k) (emptied by the run before) gets the field's shapefile `Sname` as
// its layer, its shapes graded by the yield column (sourceColumn) from
// cmdMinColor's colour at the lower txt95 of both fields to cmdMaxColor's at
// the higher txt05. LinearPlots ends with it.
void ColourFieldMap(stats_form::StatsForm& f, const std::string& Sname, std::int16_t k);

void swap(double& x1, double& x2);

// The two axis-range buttons of the plots panel: 0 -> 1, 1 -> 2, 2 -> 1.
void cmdYScale_Click(stats_form::StatsForm& f);
void cmdXScale_Click(stats_form::StatsForm& f);

}  // namespace tarvel::charts
