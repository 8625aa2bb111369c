#include "forms/analysis/regression.h"

#include <algorithm>
#include <cmath>

#include "forms/analysis/robust_search.h"
#include "common/number_text.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;
using stats_form::fieldLabel;

namespace {

// The field's columns and scale factors as the fit reads them.
struct FitSample {
    long shapes = 0;
    double yScale = 1, xScale = 1;
    const std::vector<double>* y = nullptr;
    const std::vector<double>* x = nullptr;
    const std::vector<double>* range = nullptr;  // only while "Confine to Range" is ticked
};

// Which shapes the fit keeps: those within the constraint range (while it is
// ticked) and, of those, the ones whose yield lies within the thresholds.
struct Retention {
    const FitSample& sample;
    double lowLimit, highLimit, lowThreshold, highThreshold;
    bool inRange(long i) const {
        if (!sample.range) return true;
        const double c = (*sample.range)[i];
        return lowLimit <= c && c <= highLimit;
    }
    bool retained(double y) const { return lowThreshold <= y && y <= highThreshold; }
};

// The weighted sums of the retained shapes, and the extremes of the yields and
// regressor values that enter them.
struct FitSums {
    double n = 0, Sx = 0, Sxx = 0, Sy = 0, Syy = 0, Sxy = 0;
    double yLow = INFINITY, yHigh = -INFINITY, xLow = INFINITY, xHigh = -INFINITY;
};

// The start values of the field's figures before a fit. They are not
// symmetric (the yield minimum seven nines, the other three six): a field
// beyond them keeps them, as it always has.
void startFieldFigures(stats_form::AnalysisState& s) {
    s.fieldMin = 9999999.0f;
    s.fieldMax = -999999.0f;
    s.fieldCount = 1.0f;
    s.fieldSum = 0;
    s.fieldSumSq = 0;
    s.regressorMin = 999999.0f;
    s.regressorMax = -999999.0f;
    s.fieldSkewness = 0;
    s.fieldKurtosis = 0;
}

// The scale factors and columns of the fit; without "Plot Graphs" the
// regressor is the yield column itself, on the yield's scale.
FitSample fitSample(stats_form::StatsForm& f, const map::Shapefile& records, int field) {
    stats_form::AnalysisState& s = f.state;
    FitSample sample;
    sample.shapes = records.NumShapes();
    sample.yScale = leadingNumber(f.txtScaleYOf(field).text);
    sample.xScale = leadingNumber(f.txtScaleXOf(field).text);
    if (!f.chkPlotGraphs.checked()) {
        s.regressorColumn = s.sourceColumn;
        sample.xScale = sample.yScale;
    }
    stats_form::requireFinite(sample.yScale, field, "the yield scale factor");
    stats_form::requireFinite(sample.xScale, field, "the regressor scale factor");

    // The columns this run reads, in one pass over the table the first time.
    std::vector<int> used{s.sourceColumn, s.regressorColumn};
    if (f.chkLimits.checked()) used.push_back(s.rangeColumn);
    std::erase_if(used, [&](int c) { return c < 0 || c >= records.NumFields(); });
    records.PrefetchNumericCells(used);

    sample.y = &stats_form::numericColumn(records, s.sourceColumn, field);
    sample.x = &stats_form::numericColumn(records, s.regressorColumn, field);
    if (f.chkLimits.checked()) sample.range = &stats_form::numericColumn(records, s.rangeColumn, field);
    return sample;
}

// The least-squares pass: the field's extremes over the shapes within the
// range, and the sums over the retained ones (weighted by the robust fit's
// inlier weights for FitType::Robust).
FitSums retainedSums(stats_form::AnalysisState& s, const FitSample& sample, const Retention& keep,
                     FitType itype, int field, std::vector<double>* retainedYield,
                     std::vector<long>* retainedShapes) {
    FitSums t;
    // Room for every shape up front: a growing array would hold its old and
    // new storage at once while it moves; the pages past the retained ones
    // are never touched.
    const auto most = static_cast<std::size_t>(std::max(sample.shapes, 0L));
    if (retainedYield) {
        retainedYield->clear();
        retainedYield->reserve(most);
    }
    if (retainedShapes) {
        retainedShapes->clear();
        retainedShapes->reserve(most);
    }
    for (long i = 0; i < sample.shapes; ++i) {
        const double y = sample.yScale * (*sample.y)[i];
        const double x = sample.xScale * (*sample.x)[i];
        if (!keep.inRange(i)) continue;
        stats_form::requireSingleRange(y, field, i, "yield");
        stats_form::requireSingleRange(x, field, i, "regressor value");
        if (y > s.fieldMax) s.fieldMax = static_cast<float>(y);
        if (x > s.regressorMax) s.regressorMax = static_cast<float>(x);
        if (x < s.regressorMin) s.regressorMin = static_cast<float>(x);
        if (y < s.fieldMin) s.fieldMin = static_cast<float>(y);
        if (!keep.retained(y)) continue;
        const double w = itype == FitType::LeastSquares ? 1.0 : static_cast<double>(s.inlierWeights[i]);
        if (retainedYield) retainedYield->push_back(y);
        if (retainedShapes) retainedShapes->push_back(i);
        if (w == 0) continue;
        t.n += w;
        t.Sx += w * x;
        t.Sxx += w * x * x;
        t.Sy += w * y;
        t.Syy += w * y * y;
        t.Sxy += w * x * y;
        t.yLow = std::min(t.yLow, y);
        t.yHigh = std::max(t.yHigh, y);
        t.xLow = std::min(t.xLow, x);
        t.xHigh = std::max(t.xHigh, x);
    }
    return t;
}

// Fails when the sums leave no line to fit: fewer than 3 points, or yields or
// regressor values that are all one value.
void requireFittable(const FitSums& t, FitType itype, int field) {
    const bool plain = itype == FitType::LeastSquares;
    if (t.n < 3) {
        const long shown = static_cast<long>(t.n);
        if (plain) {
            throw ActionFailure(fieldLabel(field) + ": only " + std::to_string(shown) +
                                (shown == 1 ? " point lies" : " points lie") +
                                " within the thresholds and the constraint range; at least 3 are needed.");
        }
        throw ActionFailure(fieldLabel(field) + ": only " + std::to_string(shown) +
                            " inliers of the robust fit lie within the thresholds and the constraint "
                            "range; at least 3 are needed.");
    }
    if (t.yLow == t.yHigh) {
        throw ActionFailure(
            fieldLabel(field) +
            (plain ? ": every retained yield value is " : ": every inlier of the robust fit has the yield ") +
            plainText(t.yLow) + "; the statistics need yields that differ.");
    }
    if (t.xLow == t.xHigh) {
        throw ActionFailure(fieldLabel(field) +
                            (plain ? ": every retained regressor value is "
                                   : ": every inlier of the robust fit has the regressor value ") +
                            plainText(t.xLow) + "; no line can be fitted.");
    }
}

// The line through the sums: the field's mean, standard deviation and slope
// variance go to the state; aa, m get the intercept and slope.
void fitLine(stats_form::AnalysisState& s, const FitSums& t, int field, double& aa, double& m) {
    const double N = t.n;
    const double xbar = t.Sx / N;
    const double vx = (t.Sxx - xbar * xbar * N) / (N - 1);
    const double ybar = t.Sy / N;
    const double vy = (t.Syy - ybar * ybar * N) / (N - 1);
    if (!(vy > 0) || !(vx > 0)) {
        throw ActionFailure(fieldLabel(field) +
                            ": the retained values are too close together to fit a line.");
    }
    // Values within a single's range may spread wider than a single holds.
    stats_form::requireSingleStatistic(std::sqrt(vy), field, "the standard deviation of the retained yields");
    s.fieldMean = static_cast<float>(ybar);
    s.fieldStdDev = static_cast<float>(std::sqrt(vy));
    const double cxy = (t.Sxy - ybar * xbar * N) / (N - 1);
    const double slope = cxy / vx;
    m = slope;
    s.slopeVariance = static_cast<float>(((vy - cxy * slope) / (N - 2)) / vx);
    aa = ybar - xbar * slope;
}

// Skewness and kurtosis (to the state) and the residual variance about the
// line aa + m x (returned), in one more pass over the retained shapes: each
// counts once, whatever its weight.
double momentsAndResidualVariance(stats_form::AnalysisState& s, const FitSample& sample,
                                  const Retention& keep, const FitSums& t, double aa, double m) {
    const double N = t.n;
    const double ybar = t.Sy / N;
    const double sd = s.fieldStdDev;
    float sum3 = 0, sum4 = 0;
    double ss = 0;
    for (long i = 0; i < sample.shapes; ++i) {
        if (!keep.inRange(i)) continue;
        const double y = sample.yScale * (*sample.y)[i];
        if (!keep.retained(y)) continue;
        const double z = (y - ybar) / sd;
        const double z2 = z * z;
        sum3 = static_cast<float>(sum3 + z2 * z);
        sum4 = static_cast<float>(sum4 + z2 * z2);
        const double x = sample.xScale * (*sample.x)[i];
        const double e = y - aa - m * x;
        ss += e * e;
    }
    s.fieldSkewness = static_cast<float>(sum3 / N);
    s.fieldKurtosis = static_cast<float>(sum4 / N - 3.0);
    return ss / (N - 2);
}

}  // namespace

void Regression(stats_form::StatsForm& f, const map::Shapefile& records, double& aa, double& m, double& sres,
                FitType itype, stats_form::BoxIndex ik, std::vector<double>* retainedYield,
                std::vector<long>* retainedShapes) {
    stats_form::AnalysisState& s = f.state;
    const int field = ik % 2;

    // The robust search starts from the incoming line's centre point.
    double xm = 0, ym = 0;
    if (itype == FitType::Robust) {
        xm = static_cast<float>((static_cast<double>(s.regressorMin) + s.regressorMax) / 2);
        ym = aa + xm * m;
    }
    startFieldFigures(s);
    const FitSample sample = fitSample(f, records, field);

    if (itype == FitType::Robust) {
        if (sample.shapes <= 3) {
            throw ActionFailure(fieldLabel(field) +
                                ": the robust fit needs at least 4 shapes; the shapefile holds " +
                                std::to_string(sample.shapes) + ".");
        }
        robustSearchAndWeights(f, RobustSample{sample.y, sample.x, sample.yScale, sample.xScale}, xm, ym, aa,
                               m, field);
    }

    const Retention keep{sample, s.lowerLimit, s.upperLimit, s.lowerThreshold, s.upperThreshold};
    const FitSums sums = retainedSums(s, sample, keep, itype, field, retainedYield, retainedShapes);
    s.fieldCount = static_cast<float>(sums.n);
    s.fieldSum = static_cast<float>(sums.Sy);
    s.fieldSumSq = static_cast<float>(sums.Syy);
    requireFittable(sums, itype, field);
    fitLine(s, sums, field, aa, m);
    sres = momentsAndResidualVariance(s, sample, keep, sums, aa, m);
}

}  // namespace tarvel::analysis
