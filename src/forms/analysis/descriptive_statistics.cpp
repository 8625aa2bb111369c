/*
 * Produces a field's descriptive figures, its normality test and its Gaussian exceedance values,
 * and writes them to the form's boxes. The figures pass through their displayed text:
 * shownDescriptives rounds them from the state, and CalculateStatistics later puts those rounded
 * numbers back into the state, so what follows works on what the user sees. The normality test is
 * split into figures taken from the state and a p-value computed from the sample alone.
 */
#include "forms/analysis/descriptive_statistics.h"

#include <cmath>

#include <statistics.h>

#include "forms/analysis/normal_distribution.h"
#include "common/number_text.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;
using stats_form::fieldLabel;

// Halves go up, below zero too: 2.5 thousandths become 3, and -2.5 become -2.
double roundToThousandths(double v) { return std::floor(v * 1000 + 0.5) / 1000; }

stats_form::FieldDescriptives shownDescriptives(const stats_form::AnalysisState& s) {
    using stats_form::shownNumber;
    // The count goes in unrounded; the other four are cut to three decimals before they become
    // text.
    return {shownNumber(plainText(s.fieldCount)), shownNumber(plainText(roundToThousandths(s.fieldMin))),
            shownNumber(plainText(roundToThousandths(s.fieldMax))),
            shownNumber(plainText(roundToThousandths(s.fieldMean))),
            shownNumber(plainText(roundToThousandths(s.fieldStdDev)))};
}

void writeDescriptiveBoxes(stats_form::StatsForm& f, int field, const stats_form::FieldDescriptives& d) {
    // A field owns two result frames, so Field 2 (field 1) fills boxes 1 and 3. Mean and standard
    // deviation go to the first of them alone.
    for (int box : {field, field + 2}) {
        f.txtNum[box].text = d.count.text;
        f.txtMax[box].text = d.max.text;
        f.txtMin[box].text = d.min.text;
    }
    f.txtAvg[field].text = d.mean.text;
    f.txtStDev[field].text = d.stdDev.text;
}

// Touches neither the form nor the state, which lets a caller run it on another thread.
double jarqueBeraPValue(const std::vector<double>& sample) {
    alglib::real_1d_array x;
    // The array borrows the vector's memory instead of copying it, so the sample must stay alive
    // and unchanged until the test returns. The const_cast is there for the signature; the test
    // just reads.
    x.attach_to_ptr(static_cast<alglib::ae_int_t>(sample.size()), const_cast<double*>(sample.data()));
    double p = 1;
    alglib::jarqueberatest(x, static_cast<alglib::ae_int_t>(sample.size()), p);
    return p;
}

void writeNormalityFigures(stats_form::StatsForm& f, int field) {
    const stats_form::AnalysisState& s = f.state;
    const double S = s.fieldSkewness, K = s.fieldKurtosis, N = s.fieldCount;
    // The kurtosis here must be the excess over a normal distribution's, so that both terms vanish
    // for normal data. With N = 600, S = 0.1 and K = 0.2 this gives 100 * (0.01 + 0.01) = 2.
    const double JB = N / 6 * (S * S + K * K / 4);
    form_kit::TextBox& skew = field == 0 ? f.txtNormSkewness : f.txtNormSkewness2;
    form_kit::TextBox& kurt = field == 0 ? f.txtNormKurtosis : f.txtNormKurtosis2;
    form_kit::TextBox& test = field == 0 ? f.txtNormTest : f.txtNormTest2;
    skew.text = patternText(S, "##0.##");
    kurt.text = patternText(K, "##0.##");
    test.text = patternText(std::fabs(JB), "##0.###");
}

void writeNormalityPValue(stats_form::StatsForm& f, int field, double p) {
    (field == 0 ? f.txtNormpValue : f.txtNormpValue2).text = patternText(p, "##0.####");
}

void writeNormalityTest(stats_form::StatsForm& f, int field, const std::vector<double>& sample) {
    writeNormalityFigures(f, field);
    writeNormalityPValue(f, field, jarqueBeraPValue(sample));
}

// Needs sd above 0, which CalculateStatistics checks first. An infinite or NaN result survives the
// rounding, and the caller tests for it.
float gaussianExceedance(float mean, float sd, double oneMinusE) {
    const float quotient = mean / sd;
    const double p0 = cumnor(quotient);
    const float v = static_cast<float>(static_cast<double>(invnor(p0 + (1 - p0) * oneMinusE)) * sd + mean);
    return static_cast<float>(roundToThousandths(v));
}

stats_form::GaussianExceedances CalculateStatistics(stats_form::StatsForm& f, std::int16_t ff,
                                                    const stats_form::FieldDescriptives& d) {
    stats_form::AnalysisState& s = f.state;
    const float mean = d.mean.single();
    const float sd = d.stdDev.single();
    const float max = d.max.single();
    const float min = d.min.single();
    // Replaces the full-precision figures in the state even when no probability is asked for: a
    // mean of 5.43219 is 5.432 from here on.
    s.fieldMean = mean;
    s.fieldStdDev = sd;
    s.fieldMax = max;
    s.fieldMin = min;

    // What the boxes show stands where nothing new is computed: an earlier
    // run's values, or what the user typed into them.
    stats_form::GaussianExceedances shown{stats_form::shownNumber(f.txt95[ff].text),
                                          stats_form::shownNumber(f.txt05[ff].text)};
    // The frame's "-->>" shows once the values are in place.
    auto done = [&] {
        f.cmdReCalc[ff].visible = true;
        // shown is captured by reference, so the last call returns the new values and the earlier
        // ones return what the boxes held.
        return shown;
    };
    if (!f.chkProb[ff].checked()) return done();
    const double q = leadingNumber(f.txtGProb[ff].text);
    // No value is exceeded with probability 0, so the maximum stands in. The 95 and 05 boxes keep
    // their text here and in the next case.
    if (q <= 0) {
        f.txtProb[ff].text = plainText(max);
        return done();
    }
    if (q >= 1) {
        f.txtProb[ff].text = plainText(min);
        return done();
    }
    // Written as !(sd > 0) so that a NaN is refused too. The second test catches an sd so small
    // that the quotient overflows a float.
    if (!(sd > 0) || !std::isfinite(mean / sd)) {
        throw ActionFailure(fieldLabel(ff) + ": the standard deviation shown is " + d.stdDev.text +
                            ", so the Gaussian exceedance values cannot be computed.");
    }
    // The last argument is one minus the probability of being exceeded: q = 0.3 passes 0.7, and
    // the 95 value passes 0.05.
    const float vq = gaussianExceedance(mean, sd, 1 - q);
    const float v95 = gaussianExceedance(mean, sd, 1 - 0.95);
    const float v05 = gaussianExceedance(mean, sd, 1 - 0.05);
    // Tested before the general case: when the two fixed probabilities work, mean and deviation
    // are usable and the typed probability is to blame.
    if (!std::isfinite(vq) && std::isfinite(v95) && std::isfinite(v05)) {
        throw ActionFailure(fieldLabel(ff) + ": the probability " + f.txtGProb[ff].text +
                            " is too close to 0 or 1 for a Gaussian exceedance value.");
    }
    if (!std::isfinite(vq) || !std::isfinite(v95) || !std::isfinite(v05)) {
        throw ActionFailure(fieldLabel(ff) + ": a mean of " + d.mean.text + " with a standard deviation of " +
                            d.stdDev.text +
                            " leaves no probability above 0 for the Gaussian exceedance values.");
    }
    // Reached once all three values are finite, so a failure leaves the boxes as they were. The
    // returned numbers are read back from the text, so they match the boxes.
    shown = {stats_form::shownNumber(plainText(v95)), stats_form::shownNumber(plainText(v05))};
    f.txtProb[ff].text = plainText(vq);
    f.txt95[ff].text = shown.value95.text;
    f.txt05[ff].text = shown.value05.text;
    return done();
}

}  // namespace tarvel::analysis
