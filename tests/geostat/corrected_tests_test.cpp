/*
 * Compares the corrected tests of two fields' means, medians, variances and histograms with the
 * plain ones. The fixture tests put n_e = n into the corrected functions and compare the results
 * with welchTest and with the texts that the analysis functions write into a StatsForm. The
 * scaling tests need no form: they lower n_e below n and check by how much the statistic, the
 * degrees of freedom and p move, then which inputs are refused. Results come back in a wrapper
 * that is tested for success before it is dereferenced, and that carries a reason on failure.
 */
#include "engine/geostat/corrected_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include <specialfunctions.h>

#include "forms/analysis/two_field_tests.h"
#include "common/number_text.h"
#include "forms/stats_form/stats_form.h"

namespace {

using namespace tarvel;
using geostat::SampleSize;

// With n_e = n the corrected tests are the window's plain tests.
class CorrectedTests : public ::testing::Test {
protected:
    // Must stay above f: members are constructed in order of declaration, and f is built from this
    // object.
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
};

TEST_F(CorrectedTests, WithNoAutocorrelationTheyAreThePlainTests) {
    const struct {
        double m1, s1, n1, m2, s2, n2;
    } cases[] = {{10, 2, 100, 12, 3, 120}, {5, 2, 11, 5.5, 4, 21}, {7, 1.5, 3000, 7.01, 1.4, 2500}};
    for (const auto& c : cases) {
        // A SampleSize holds n first and n_e second; equal numbers mean a design effect n / n_e of
        // 1.
        const SampleSize a{c.n1, c.n1}, b{c.n2, c.n2};
        const analysis::WelchResult plain = analysis::welchTest(c.m1, c.s1, c.n1, c.m2, c.s2, c.n2);
        const auto means = geostat::correctedMeansTest(c.m1, c.s1, a, c.m2, c.s2, b);
        ASSERT_TRUE(means);
        // Exact equality, not a tolerance: with n_e = n the corrected means test must reproduce
        // the very doubles of welchTest.
        EXPECT_EQ(means->statistic, plain.t);
        EXPECT_EQ(means->df1, plain.df);
        EXPECT_EQ(means->p, plain.p);
        // The medians test takes a count about the median for each field beside its sizes. That
        // count is scaled by n_e / n, which is 1 here, so 0.9 * 100 = 90 must reach the Welch test
        // unchanged.
        const auto medians =
            geostat::correctedMediansTest(c.m1, c.s1, 0.9 * c.n1, a, c.m2, c.s2, 0.9 * c.n2, b);
        ASSERT_TRUE(medians);
        EXPECT_EQ(medians->p, analysis::welchTest(c.m1, c.s1, 0.9 * c.n1, c.m2, c.s2, 0.9 * c.n2).p);

        // The window's variance test, from the values its boxes show.
        stats_form::BothFields shown;
        shown[0].descriptives.stdDev = stats_form::shownNumber(plainText(c.s1));
        shown[1].descriptives.stdDev = stats_form::shownNumber(plainText(c.s2));
        shown[0].descriptives.count = stats_form::shownNumber(plainText(c.n1));
        shown[1].descriptives.count = stats_form::shownNumber(plainText(c.n2));
        // Writes its results into the form's boxes, so it has to run before their texts are
        // compared below.
        analysis::variancesTest(f, shown);
        const auto variances = geostat::correctedVariancesTest(c.s1, a, c.s2, b);
        ASSERT_TRUE(variances);
        // The window offers its results only as text, so the corrected numbers are formatted
        // before the comparison: three decimals for the statistic, four for p.
        EXPECT_EQ(patternText(variances->statistic, "##0.###"), f.txtVarianceTest.text);
        EXPECT_EQ(patternText(variances->p, "##0.####"), f.txtVariancepValue.text);
        const double F = variances->statistic;
        // ALGLIB's F distribution takes whole degrees of freedom. The cast loses nothing here
        // because the counts are whole, for example 100 - 1 = 99.
        const auto d1 = static_cast<alglib::ae_int_t>(c.n1 - 1), d2 = static_cast<alglib::ae_int_t>(c.n2 - 1);
        // p is 1 less the probability between F and 1 / F. The degrees of freedom keep the order
        // of the fields, whichever spread is larger.
        EXPECT_NEAR(variances->p,
                    1 - (alglib::fdistribution(d1, d2, 1 / F) - alglib::fdistribution(d1, d2, F)), 1e-12);
    }
}

TEST_F(CorrectedTests, HistogramStatisticIsThePlainOneOverTheMeanDesignEffect) {
    f.state.pointCount1 = 400;
    f.state.pointCount2 = 300;
    // Classes are filled from index 1 to 30. The added constants keep each count at 5 or more in
    // the first field and 3 or more in the second, so no class is empty.
    for (int j = 1; j <= 30; ++j) {
        f.state.histogramCounts[0][j] = static_cast<float>(5 + (j * 7) % 20);
        f.state.histogramCounts[1][j] = static_cast<float>(3 + (j * 5) % 17);
    }
    analysis::histogramTest(f);
    // X is read back from the box, so the corrected test starts from the statistic as displayed,
    // and p is compared in displayed form too.
    const double X = leadingNumber(f.txtChiSqr.text);
    const auto same = geostat::correctedHistogramTest(X, {400, 400}, {300, 300});
    ASSERT_TRUE(same);
    EXPECT_EQ(patternText(same->p, "###0.####"), f.txtPChi.text);
    // 30 classes less one.
    EXPECT_EQ(same->df1, 29);
    // Design effects 4 and 2: the statistic is divided by 3.
    const auto corrected = geostat::correctedHistogramTest(X, {400, 100}, {300, 150});
    ASSERT_TRUE(corrected);
    EXPECT_DOUBLE_EQ(corrected->statistic, X / 3);
    const double Q = alglib::chisquarecdistribution(29, X / 3);
    EXPECT_DOUBLE_EQ(corrected->p, Q);  // the upper tail, as the uncorrected test
    // A statistic of 0 has the whole distribution above it, so p is 1 whatever the design effects.
    EXPECT_DOUBLE_EQ(geostat::correctedHistogramTest(0, {400, 100}, {300, 150})->p, 1);
}

TEST(CorrectedTestsScaling, FewerEffectivePointsWeakenTheEvidence) {
    // Both fields' n_e a quarter of n: the Welch t halves.
    const auto full = geostat::correctedMeansTest(10, 2, {100, 100}, 12, 3, {120, 120});
    const auto quarter = geostat::correctedMeansTest(10, 2, {100, 25}, 12, 3, {120, 30});
    ASSERT_TRUE(full && quarter);
    // The squared standard error grows from 4/100 + 9/120 = 0.115 to 4/25 + 9/30 = 0.46, four
    // times as much, so t falls from about 5.90 to 2.95 in size.
    EXPECT_NEAR(quarter->statistic, full->statistic / 2, 1e-12);
    EXPECT_GT(quarter->p, full->p);
    // Medians: the counts about the median are scaled by n_e / n.
    const auto medians = geostat::correctedMediansTest(10, 2, 80, {100, 25}, 12, 3, 90, {120, 30});
    ASSERT_TRUE(medians);
    // 80 * 25/100 = 20 and 90 * 30/120 = 22.5; the scaled count must not be rounded to a whole
    // number.
    EXPECT_EQ(medians->p, analysis::welchTest(10, 2, 20, 12, 3, 22.5).p);
    // Variances: n_e - 1 degrees of freedom, not whole numbers.
    const auto variances = geostat::correctedVariancesTest(2, {100, 20.5}, 3, {120, 30.25});
    ASSERT_TRUE(variances);
    EXPECT_EQ(variances->df1, 19.5);
    EXPECT_EQ(variances->df2, 29.25);
    // The spreads are the same in both calls, so p rises only through the smaller degrees of
    // freedom.
    EXPECT_GT(variances->p, geostat::correctedVariancesTest(2, {100, 100}, 3, {120, 120})->p);
}

TEST(CorrectedTestsScaling, UndefinedInputsFailWithAReason) {
    const char* sizes = "The effective sample sizes are not usable (each must be above 1 and at most n).";
    // This call and the next take the two ends of the allowed range: n_e = 1 is already too small,
    // and 12 is more than the n of 10.
    EXPECT_EQ(geostat::correctedMeansTest(1, 1, {10, 1}, 2, 1, {10, 5}).reason(), sizes);
    EXPECT_EQ(geostat::correctedMeansTest(1, 1, {10, 12}, 2, 1, {10, 5}).reason(), sizes);
    EXPECT_EQ(geostat::correctedMeansTest(1, 0, {10, 4}, 2, 0, {10, 5}).reason(),
              "The means cannot be compared: both spreads are 0.");
    // One zero spread is enough to refuse here, as the statistic is a ratio of variances; the
    // means test above is refused with both at 0.
    EXPECT_EQ(geostat::correctedVariancesTest(0, {10, 4}, 2, {10, 5}).reason(),
              "The variances cannot be compared: a standard deviation is 0.");
    EXPECT_FALSE(geostat::correctedHistogramTest(std::nan(""), {10, 4}, {10, 5}));
}

}  // namespace
