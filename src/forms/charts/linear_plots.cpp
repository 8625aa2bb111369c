#include "forms/charts/linear_plots.h"

#include <cmath>

#include "common/number_text.h"
#include "forms/form_kit/box_value.h"
#include "map/map_model.h"
#include "map/shapefile.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::charts {

namespace {

constexpr Rgb kPointColor = rgb(0, 0, 255);
constexpr Rgb kLeastSquaresColor = rgb(255, 0, 0);
constexpr Rgb kRobustColor = rgb(0, 255, 0);

using form_kit::boxSingleValue;
using stats_form::ShownNumber;

struct AxisRange {
    float low = 0, high = 0;
};

// The lower of the two shown lows and the higher of the two shown highs, as
// singles.
AxisRange shownRange(const ShownNumber& low1, const ShownNumber& low2, const ShownNumber& high1,
                     const ShownNumber& high2) {
    AxisRange r{low1.single(), high1.single()};
    if (float v = low2.single(); v < r.low) r.low = v;
    if (float v = high2.single(); v > r.high) r.high = v;
    return r;
}

AxisRange regressorRange(const stats_form::AnalysisState& st) {
    AxisRange r{st.regressorMin1, st.regressorMax1};
    if (st.regressorMin2 < r.low) r.low = st.regressorMin2;
    if (st.regressorMax2 > r.high) r.high = st.regressorMax2;
    return r;
}

// The regressor values at which the lines reach Field 1's Gaussian (and,
// with the robust fit, empirical) 0.95 and 0.05 yields. A line of slope 0
// reaches no such value, and a result beyond single range has no place on
// the axis: the range of both fields' regressor values serves instead.
AxisRange inverseRegressionRange(stats_form::StatsForm& f, double C, double m, double CR, float MR,
                                 const stats_form::FieldResults& field1) {
    const bool robust = f.chkRLS.checked();
    if (m == 0 || (robust && MR == 0)) return regressorRange(f.state);
    double a = (field1.gaussian.value95.value - C) / m;
    if (robust) {
        const double ar = (field1.medians.value95.value - CR) / MR;
        if (ar < a) a = ar;
    }
    double b = (field1.gaussian.value05.value - C) / m;
    if (robust) {
        const double br = (field1.medians.value05.value - CR) / MR;
        if (br > b) b = br;
    }
    if (a > b) swap(a, b);
    const AxisRange r{static_cast<float>(a), static_cast<float>(b)};
    if (!std::isfinite(r.low) || !std::isfinite(r.high)) return regressorRange(f.state);
    return r;
}

// A frame edge pair that met (a range of one value) is opened around that
// value by the same relative margin the edges take, or by 1 for the value 0,
// so the points still have a place to be drawn.
void openDegenerate(double& lowEdge, double& highEdge, float v, double margin) {
    if (highEdge > lowEdge) return;
    double h = std::abs(static_cast<double>(v)) * margin;
    if (!(h > 0)) h = 1;
    lowEdge = v - h;
    highEdge = v + h;
}

void stepMode(std::int16_t& mode) { mode = mode == 1 ? 2 : 1; }

}  // namespace

void swap(double& x1, double& x2) {
    const double t = x1;
    x1 = x2;
    x2 = t;
}

void cmdYScale_Click(stats_form::StatsForm& f) { stepMode(f.state.yScaleMode); }
void cmdXScale_Click(stats_form::StatsForm& f) { stepMode(f.state.xScaleMode); }

void LinearPlots(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k, double ScalefactorY,
                 double& ScaleFactorX, double C, double m, double CR, float MR,
                 const stats_form::BothFields& results) {
    stats_form::AnalysisState& st = f.state;
    const bool robust = f.chkRLS.checked();

    if (!f.chkPlotGraphs.checked()) {
        st.regressorColumn = st.sourceColumn;
        ScaleFactorX = ScalefactorY;
    }
    if (st.yScaleMode == 0) st.yScaleMode = 1;
    if (st.xScaleMode == 0) st.xScaleMode = 1;

    const stats_form::FieldMedians &q1 = results[0].medians, &q2 = results[1].medians;
    const stats_form::FieldDescriptives &d1 = results[0].descriptives, &d2 = results[1].descriptives;
    const AxisRange yr = st.yScaleMode == 2 ? shownRange(q1.value95, q2.value95, q1.value05, q2.value05)
                                            : shownRange(d1.min, d2.min, d1.max, d2.max);
    const AxisRange xr =
        st.xScaleMode == 2 ? inverseRegressionRange(f, C, m, CR, MR, results[0]) : regressorRange(st);

    f.txtLineMin.text = signPaddedText(std::floor(static_cast<double>(xr.low) * 10 + 0.5) / 10);
    f.txtLineMax.text = signPaddedText(std::floor(static_cast<double>(xr.high) * 10 + 0.5) / 10);
    f.txtYL1.text = f.txtYL2.text = signPaddedText(std::floor(static_cast<double>(yr.low)));
    f.txtYH1.text = f.txtYH2.text = signPaddedText(std::floor(static_cast<double>(yr.high)));
    for (form_kit::TextBox* t : {&f.txtLineMin, &f.txtLineMax, &f.txtYL1, &f.txtYL2, &f.txtYH1, &f.txtYH2})
        t->visible = true;

    st.lowerThreshold = boxSingleValue(f.txtLthresh);
    st.upperThreshold = boxSingleValue(f.txtUThresh);

    const long S = records.NumShapes();

    form_kit::PictureBox& pic = f.picLine[k];
    double left = xr.low - std::abs(static_cast<double>(xr.low)) * 0.003;
    double right = xr.high * 1.003;
    double top = yr.high * 1.03;
    double bottom = yr.low - std::abs(static_cast<double>(yr.low)) * 0.03;
    openDegenerate(left, right, xr.low, 0.003);
    openDegenerate(bottom, top, yr.low, 0.03);
    pic.Cls();
    pic.Scale(left, top, right, bottom);

    // Without pictures the columns are not looked at: the field's analysis
    // read the same ones, and a batch run may have let its regressor go.
    if (f.drawPointPictures) {
        const std::vector<double>& yield = stats_form::numericColumn(records, st.sourceColumn, k);
        const std::vector<double>& regressor = stats_form::numericColumn(records, st.regressorColumn, k);
        const std::vector<double>* range =
            f.chkLimits.checked() ? &stats_form::numericColumn(records, st.rangeColumn, k) : nullptr;
        for (long i = 0; i < S; ++i) {
            const double y = ScalefactorY * yield[i];
            const double x = ScaleFactorX * regressor[i];
            if (range) {
                const double c = (*range)[i];
                if (!(st.lowerLimit <= c && c <= st.upperLimit)) continue;
            }
            if (!(st.lowerThreshold <= y && y <= st.upperThreshold)) continue;
            pic.PSet(x, y, kPointColor);
        }
    }

    pic.Line(xr.low, C + m * xr.low, xr.high, C + m * xr.high, kLeastSquaresColor);
    f.txtSlope[k].text = plainText(std::floor(m * 1000 + 0.5) / 1000);
    f.txtInt[k].text = plainText(std::floor(C * 10 + 0.5) / 10);

    f.Picture3.visible = f.Picture4.visible = false;
    if (robust) {
        const double mr = MR;
        f.txtSlope[k + 2].text = plainText(std::floor(mr * 1000 + 0.5) / 1000);
        f.txtInt[k + 2].text = plainText(std::floor(CR * 10 + 0.5) / 10);
        pic.Line(xr.low, CR + mr * xr.low, xr.high, CR + mr * xr.high, kRobustColor);
        f.Picture3.visible = f.Picture4.visible = true;
    }

    ColourFieldMap(f, records, k, results);
}

void ColourFieldMap(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k,
                    const stats_form::BothFields& results) {
    if (!f.drawPointPictures) return;
    // Graded from the minimum colour at the lower Gaussian 0.95 value of both
    // fields to the maximum colour at the higher 0.05 value.
    const stats_form::GaussianExceedances &g1 = results[0].gaussian, &g2 = results[1].gaussian;
    double lo = g1.value95.value;
    if (double v = g2.value95.value; v < lo) lo = v;
    double hi = g1.value05.value;
    if (double v = g2.value05.value; v > hi) hi = v;

    const int handle = f.Fmap[k].AddLayer(records, true);
    map::ColorScheme scheme;
    scheme.layerHandle = handle;
    scheme.fieldIndex = f.state.sourceColumn;
    scheme.AddBreak(
        map::ColorBreak{map::kBreakCaption, f.cmdMinColor.backColor, f.cmdMaxColor.backColor, lo, hi});
    f.Fmap[k].ApplyLegendColors(scheme);
}

}  // namespace tarvel::charts
