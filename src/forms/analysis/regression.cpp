#include "forms/analysis/regression.h"

#include <cmath>

#include "forms/analysis/robust_search.h"
#include "common/number_text.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;
using stats_form::fieldLabel;

namespace {

struct FieldColumns {
    const std::vector<double>* y = nullptr;
    const std::vector<double>* x = nullptr;
    const std::vector<double>* range = nullptr;  // only while "Confine to Range" is ticked
};

}  // namespace

void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                FitType itype, stats_form::BoxIndex ik) {
    Regression(f, Sname, aa, m, sres, itype, ik, nullptr);
}

void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                FitType itype, stats_form::BoxIndex ik, std::vector<double>* retainedYield) {
    Regression(f, Sname, aa, m, sres, itype, ik, retainedYield, nullptr);
}

void Regression(stats_form::StatsForm& f, const std::string& Sname, double& aa, double& m, double& sres,
                FitType itype, stats_form::BoxIndex ik, std::vector<double>* retainedYield,
                std::vector<long>* retainedShapes) {
    stats_form::AnalysisState& s = f.state;
    const int field = ik % 2;

    // Preparation
    stats_form::openFieldRecords(s, s.fieldShapefile, Sname, field);
    const long S = s.fieldShapefile.NumShapes();

    double xm = 0, ym = 0;
    if (itype == FitType::Robust) {
        xm = static_cast<float>((static_cast<double>(s.regressorMin) + s.regressorMax) / 2);
        ym = aa + xm * m;
    }

    // The start values are not symmetric (the yield minimum seven nines, the
    // other three six): a field beyond them keeps them, as it always has.
    s.fieldMin = 9999999.0f;
    s.fieldMax = -999999.0f;
    s.fieldCount = 1.0f;
    s.fieldSum = 0;
    s.fieldSumSq = 0;
    s.regressorMin = 999999.0f;
    s.regressorMax = -999999.0f;
    s.fieldSkewness = 0;
    s.fieldKurtosis = 0;

    const double yScale = leadingNumber(f.txtScaleYOf(field).text);
    double xScale = leadingNumber(f.txtScaleXOf(field).text);
    if (!f.chkPlotGraphs.checked()) {
        s.regressorColumn = s.sourceColumn;
        xScale = yScale;
    }
    stats_form::requireFinite(yScale, field, "the yield scale factor");
    stats_form::requireFinite(xScale, field, "the regressor scale factor");

    // The columns this run reads, in one pass over the table the first time.
    std::vector<int> used{s.sourceColumn, s.regressorColumn};
    if (f.chkLimits.checked()) used.push_back(s.rangeColumn);
    std::erase_if(used, [&](int c) { return c < 0 || c >= s.fieldShapefile.NumFields(); });
    s.fieldShapefile.PrefetchNumericCells(used);

    FieldColumns col;
    col.y = &stats_form::numericColumn(s.fieldShapefile, s.sourceColumn, field);
    col.x = &stats_form::numericColumn(s.fieldShapefile, s.regressorColumn, field);
    if (f.chkLimits.checked()) col.range = &stats_form::numericColumn(s.fieldShapefile, s.rangeColumn, field);

    if (itype == FitType::Robust) {
        if (S <= 3) {
            throw ActionFailure(fieldLabel(field) +
                                ": the robust fit needs at least 4 shapes; the shapefile holds " +
                                std::to_string(S) + ".");
        }
        RobustSample sample{col.y, col.x, yScale, xScale};
        robustSearchAndWeights(f, sample, xm, ym, aa, m, field);
    }

    const double lowLimit = s.lowerLimit, highLimit = s.upperLimit;
    const double lowThr = s.lowerThreshold, highThr = s.upperThreshold;
    auto passesRange = [&](long i) {
        if (!col.range) return true;
        const double c = (*col.range)[i];
        return lowLimit <= c && c <= highLimit;
    };
    auto retained = [&](double y) { return lowThr <= y && y <= highThr; };

    // Least-squares pass
    double n = 0, Sx = 0, Sxx = 0, Sy = 0, Syy = 0, Sxy = 0;
    double yLow = INFINITY, yHigh = -INFINITY, xLow = INFINITY, xHigh = -INFINITY;
    if (retainedYield) retainedYield->clear();
    if (retainedShapes) retainedShapes->clear();
    for (long i = 0; i < S; ++i) {
        const double y = yScale * (*col.y)[i];
        const double x = xScale * (*col.x)[i];
        if (!passesRange(i)) continue;
        stats_form::requireSingleRange(y, field, i, "yield");
        stats_form::requireSingleRange(x, field, i, "regressor value");
        if (y > s.fieldMax) s.fieldMax = static_cast<float>(y);
        if (x > s.regressorMax) s.regressorMax = static_cast<float>(x);
        if (x < s.regressorMin) s.regressorMin = static_cast<float>(x);
        if (y < s.fieldMin) s.fieldMin = static_cast<float>(y);
        if (!retained(y)) continue;
        const double w = itype == FitType::LeastSquares ? 1.0 : static_cast<double>(s.inlierWeights[i]);
        if (retainedYield) retainedYield->push_back(y);
        if (retainedShapes) retainedShapes->push_back(i);
        if (w == 0) continue;
        n += w;
        Sx += w * x;
        Sxx += w * x * x;
        Sy += w * y;
        Syy += w * y * y;
        Sxy += w * x * y;
        yLow = std::min(yLow, y);
        yHigh = std::max(yHigh, y);
        xLow = std::min(xLow, x);
        xHigh = std::max(xHigh, x);
    }

    const double N = n;
    s.fieldCount = static_cast<float>(N);
    s.fieldSum = static_cast<float>(Sy);
    s.fieldSumSq = static_cast<float>(Syy);
    if (N < 3) {
        const long shown = static_cast<long>(N);
        if (itype == FitType::LeastSquares) {
            throw ActionFailure(fieldLabel(field) + ": only " + std::to_string(shown) +
                                (shown == 1 ? " point lies" : " points lie") +
                                " within the thresholds and the constraint range; at least 3 are needed.");
        }
        throw ActionFailure(fieldLabel(field) + ": only " + std::to_string(shown) +
                            " inliers of the robust fit lie within the thresholds and the constraint "
                            "range; at least 3 are needed.");
    }
    if (yLow == yHigh) {
        throw ActionFailure(fieldLabel(field) +
                            (itype == FitType::LeastSquares
                                 ? ": every retained yield value is "
                                 : ": every inlier of the robust fit has the yield ") +
                            plainText(yLow) + "; the statistics need yields that differ.");
    }
    if (xLow == xHigh) {
        throw ActionFailure(fieldLabel(field) +
                            (itype == FitType::LeastSquares
                                 ? ": every retained regressor value is "
                                 : ": every inlier of the robust fit has the regressor value ") +
                            plainText(xLow) + "; no line can be fitted.");
    }

    const double xbar = Sx / N;
    const double vx = (Sxx - xbar * xbar * N) / (N - 1);
    const double ybar = Sy / N;
    const double vy = (Syy - ybar * ybar * N) / (N - 1);
    if (!(vy > 0) || !(vx > 0)) {
        throw ActionFailure(fieldLabel(field) +
                            ": the retained values are too close together to fit a line.");
    }
    // Values within a single's range may spread wider than a single holds.
    stats_form::requireSingleStatistic(std::sqrt(vy), field, "the standard deviation of the retained yields");
    s.fieldMean = static_cast<float>(ybar);
    s.fieldStdDev = static_cast<float>(std::sqrt(vy));
    const double cxy = (Sxy - ybar * xbar * N) / (N - 1);
    const double slope = cxy / vx;
    m = slope;
    s.slopeVariance = static_cast<float>(((vy - cxy * slope) / (N - 2)) / vx);
    aa = ybar - xbar * slope;

    // Moments and residual variance in one more pass over the retained
    // shapes: each counts once, whatever its weight.
    const double sd = s.fieldStdDev;
    float sum3 = 0, sum4 = 0;
    double ss = 0;
    for (long i = 0; i < S; ++i) {
        if (!passesRange(i)) continue;
        const double y = yScale * (*col.y)[i];
        if (!retained(y)) continue;
        const double z = (y - ybar) / sd;
        const double z2 = z * z;
        sum3 = static_cast<float>(sum3 + z2 * z);
        sum4 = static_cast<float>(sum4 + z2 * z2);
        const double x = xScale * (*col.x)[i];
        const double e = y - aa - m * x;
        ss += e * e;
    }
    s.fieldSkewness = static_cast<float>(sum3 / N);
    s.fieldKurtosis = static_cast<float>(sum4 / N - 3.0);
    sres = ss / (N - 2);
}

}  // namespace tarvel::analysis
