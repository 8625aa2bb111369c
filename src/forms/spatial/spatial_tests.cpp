/*
 * Repeats the four two-field comparisons with effective sample sizes. SpatialTests first makes
 * sure both fields have such a size, then passes each test's outcome to one local helper that
 * either writes the numbers or marks the boxes and keeps the reason. The tests do not depend on
 * each other: one that fails leaves the others to run. They share only the status line, which
 * holds one reason at most.
 */
#include "forms/spatial/spatial_tests.h"

#include <cmath>
#include <optional>

#include "common/number_text.h"
#include "engine/geostat/corrected_tests.h"
#include "forms/spatial/spatial_field.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::spatial {

namespace {

using geostat::SampleSize;
using geostat::TestResult;

struct TestBoxes {
    form_kit::TextBox* statistic;
    form_kit::TextBox* df1;
    form_kit::TextBox* df2;  // null for one degrees-of-freedom box
    form_kit::TextBox* p;
};

void showUnavailable(const TestBoxes& t) {
    for (form_kit::TextBox* b : {t.statistic, t.df1, t.df2, t.p})
        if (b) b->text = kNotAvailable;
}

}  // namespace

void SpatialTests(stats_form::StatsForm& f, const stats_form::BothFields& results,
                  const stats_form::ShownNumber& chiSquare,
                  const std::array<stats_form::SpatialFieldResult, 2>& spatial) {
    const TestBoxes means{&f.txtSpMeansTest, &f.txtSpMeansdF, nullptr, &f.txtSpMeanspValue};
    const TestBoxes medians{&f.txtSpMediansTest, &f.txtSpMediansdF, nullptr, &f.txtSpMedianspValue};
    const TestBoxes variances{&f.txtSpVarianceTest, &f.txtSpVariancedF1, &f.txtSpVariancedF2,
                              &f.txtSpVariancepValue};
    const TestBoxes histograms{&f.txtSpChiSqr, &f.txtSpdFChi, nullptr, &f.txtSpPChi};
    std::string& status = f.lblSpatialStatus[2].caption;
    // Must be emptied before the tests, as the helper below keeps a reason it finds here; one from
    // an earlier run would hide the new one.
    status.clear();
    // The line shows only when it has a reason to give.
    struct ShowWhenSet {
        form_kit::Label& l;
        // Works in the destructor, so the early return below and the normal end both set the
        // label's visibility from the final caption.
        ~ShowWhenSet() { l.visible = !l.caption.empty(); }
    } showWhenSet{f.lblSpatialStatus[2]};

    // One field without a size rules out all four tests, since each needs both sizes; Field 1 is
    // named when both lack one.
    for (int i = 0; i < 2; ++i) {
        if (!spatial[i].effectiveSize) {
            for (const TestBoxes& t : {means, medians, variances, histograms}) showUnavailable(t);
            status = stats_form::fieldLabel(i) + " has no effective sample size.";
            return;
        }
    }
    const stats_form::FieldDescriptives &d1 = results[0].descriptives, &d2 = results[1].descriptives;
    const SampleSize size1{d1.count.value, spatial[0].effectiveSize->value};
    const SampleSize size2{d2.count.value, spatial[1].effectiveSize->value};

    // A failed test shows "n/a"; the first reason is the one the frame names.
    auto show = [&](const geostat::Outcome<TestResult>& r, const TestBoxes& t, auto write) {
        if (!r) {
            showUnavailable(t);
            if (status.empty()) status = r.reason();
            return;
        }
        write(*r);
    };
    // Makes the writer shared by means and medians, which both have a single df box. The sign is
    // dropped, so -2.5 and 2.5 show the same.
    auto writeWelch = [](const TestBoxes& t) {
        return [t](const TestResult& r) {
            t.statistic->text = patternText(std::fabs(r.statistic), "##0.###");
            t.df1->text = patternText(r.df1, "#####.#");
            t.p->text = patternText(r.p, "##0.####");
        };
    };

    show(geostat::correctedMeansTest(d1.mean.value, d1.stdDev.value, size1, d2.mean.value, d2.stdDev.value,
                                     size2),
         means, writeWelch(means));
    // The medians' spread comes with its own count, which goes in beside the size pair built from
    // the descriptives.
    const stats_form::MedianSpread &m1 = results[0].medianSpread, &m2 = results[1].medianSpread;
    show(geostat::correctedMediansTest(results[0].medians.median.value, m1.stdDev, m1.count, size1,
                                       results[1].medians.median.value, m2.stdDev, m2.count, size2),
         medians, writeWelch(medians));
    show(geostat::correctedVariancesTest(d1.stdDev.value, size1, d2.stdDev.value, size2), variances,
         [&](const TestResult& r) {
             f.txtSpVarianceTest.text = patternText(std::fabs(r.statistic), "##0.###");
             f.txtSpVariancedF1.text = patternText(r.df1, "#####.#");
             f.txtSpVariancedF2.text = patternText(r.df2, "#####.#");
             f.txtSpVariancepValue.text = patternText(r.p, "##0.####");
         });
    show(geostat::correctedHistogramTest(chiSquare.value, size1, size2), histograms,
         [&](const TestResult& r) {
             f.txtSpChiSqr.text = patternText(r.statistic, "##0.####");
             // Fixed text, not taken from the result: the 30 histogram bins in use, less one.
             f.txtSpdFChi.text = "29";
             f.txtSpPChi.text = patternText(r.p, "###0.####");
         });
}

}  // namespace tarvel::spatial
