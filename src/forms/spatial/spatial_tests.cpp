#include "forms/spatial/spatial_tests.h"

#include <cmath>
#include <optional>

#include "common/number_text.h"
#include "forms/form_kit/box_value.h"
#include "engine/geostat/corrected_tests.h"
#include "forms/spatial/spatial_field.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::spatial {

namespace {

using form_kit::boxValue;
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

void SpatialTests(stats_form::StatsForm& f) {
    const TestBoxes means{&f.txtSpMeansTest, &f.txtSpMeansdF, nullptr, &f.txtSpMeanspValue};
    const TestBoxes medians{&f.txtSpMediansTest, &f.txtSpMediansdF, nullptr, &f.txtSpMedianspValue};
    const TestBoxes variances{&f.txtSpVarianceTest, &f.txtSpVariancedF1, &f.txtSpVariancedF2,
                              &f.txtSpVariancepValue};
    const TestBoxes histograms{&f.txtSpChiSqr, &f.txtSpdFChi, nullptr, &f.txtSpPChi};
    std::string& status = f.lblSpatialStatus[2].caption;
    status.clear();
    // The line shows only when it has a reason to give.
    struct ShowWhenSet {
        form_kit::Label& l;
        ~ShowWhenSet() { l.visible = !l.caption.empty(); }
    } showWhenSet{f.lblSpatialStatus[2]};

    for (int i = 0; i < 2; ++i) {
        if (f.txtEffN[i].text == kNotAvailable || f.txtEffN[i].text.empty()) {
            for (const TestBoxes& t : {means, medians, variances, histograms}) showUnavailable(t);
            status = stats_form::fieldLabel(i) + " has no effective sample size.";
            return;
        }
    }
    const SampleSize size1{boxValue(f.txtNum[0]), boxValue(f.txtEffN[0])};
    const SampleSize size2{boxValue(f.txtNum[1]), boxValue(f.txtEffN[1])};
    const stats_form::AnalysisState& s = f.state;

    // A failed test shows "n/a"; the first reason is the one the frame names.
    auto show = [&](const geostat::Outcome<TestResult>& r, const TestBoxes& t, auto write) {
        if (!r) {
            showUnavailable(t);
            if (status.empty()) status = r.reason();
            return;
        }
        write(*r);
    };
    auto writeWelch = [](const TestBoxes& t) {
        return [t](const TestResult& r) {
            t.statistic->text = patternText(std::fabs(r.statistic), "##0.###");
            t.df1->text = patternText(r.df1, "#####.#");
            t.p->text = patternText(r.p, "##0.####");
        };
    };

    show(geostat::correctedMeansTest(boxValue(f.txtAvg[0]), boxValue(f.txtStDev[0]), size1,
                                     boxValue(f.txtAvg[1]), boxValue(f.txtStDev[1]), size2),
         means, writeWelch(means));
    show(geostat::correctedMediansTest(boxValue(f.txtAvg[2]), s.robustStdDev1, s.robustCount1, size1,
                                       boxValue(f.txtAvg[3]), s.robustStdDev2, s.robustCount2, size2),
         medians, writeWelch(medians));
    show(geostat::correctedVariancesTest(boxValue(f.txtStDev[0]), size1, boxValue(f.txtStDev[1]), size2),
         variances, [&](const TestResult& r) {
             f.txtSpVarianceTest.text = patternText(std::fabs(r.statistic), "##0.###");
             f.txtSpVariancedF1.text = patternText(r.df1, "#####.#");
             f.txtSpVariancedF2.text = patternText(r.df2, "#####.#");
             f.txtSpVariancepValue.text = patternText(r.p, "##0.####");
         });
    show(geostat::correctedHistogramTest(boxValue(f.txtChiSqr), size1, size2), histograms,
         [&](const TestResult& r) {
             f.txtSpChiSqr.text = patternText(r.statistic, "##0.####");
             f.txtSpdFChi.text = "29";
             f.txtSpPChi.text = patternText(r.p, "###0.####");
         });
}

}  // namespace tarvel::spatial
