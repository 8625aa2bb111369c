// The words of "Compare Layers": the layers' names, their legend rows and
// the summary line, from the comparison's numbers.
#include "forms/map_viewer/compare_captions.h"

#include <gtest/gtest.h>

namespace tarvel::map_viewer {
namespace {

using surface::ComparisonKind;

TEST(CompareCaptions, EachKindHasItsName) {
    const std::pair<ComparisonKind, std::string> cases[] = {
        {ComparisonKind::Difference, "B − A"},
        {ComparisonKind::Relative, "B / A − 1"},
        {ComparisonKind::Significant, "significant"},
        {ComparisonKind::MeanRelative, "mean relative yield"},
        {ComparisonKind::CV, "CV"},
        {ComparisonKind::Stability, "stability"},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(comparisonLayerName(kind), name);
}

TEST(CompareCaptions, TheSummaryLineWordsTheNumbers) {
    surface::DifferenceSummary plain;
    plain.cells = 1234;
    plain.mean = 10.004;
    plain.sd = 2.5;
    plain.shareBHigher = 1;
    surface::DifferenceSummary kriged = plain;
    kriged.mean = -0.001;  // rounds to 0, shown without a sign
    kriged.shareBHigher = 0.4567;
    kriged.kriged = true;
    kriged.shareSigHigher = 0.25;
    kriged.shareSigLower = 0.0004;
    surface::StabilitySummary stability;
    stability.cells = 99;
    stability.layers = 3;
    stability.cvThreshold = 30;
    stability.shareHighStable = 1 / 3.0;
    stability.shareLowStable = 0.5;
    stability.shareUnstable = 1 / 6.0;
    struct Case {
        surface::Comparison comparison;
        std::string summary;
    };
    const Case cases[] = {
        {{{}, plain, std::nullopt, {}}, "B − A: mean 10, SD 2.5 over 1234 cells; B > A on 100 %"},
        {{{}, kriged, std::nullopt, {}},
         "B − A: mean 0, SD 2.5 over 1234 cells; B > A on 45.7 %; significantly higher on 25 %, lower on 0 "
         "%"},
        {{{}, std::nullopt, stability, {}},
         "Stability of 3 layers over 99 cells (CV threshold 30 %): high, stable 33.3 %; low, stable 50 %; "
         "unstable 16.7 %"},
    };
    for (const Case& k : cases) EXPECT_EQ(comparisonSummary(k.comparison), k.summary);
}

TEST(CompareCaptions, LegendsAreTheRampsValuesOrTheClasses) {
    surface::ComparisonLayer difference{ComparisonKind::Difference, {}, surface::divergingRamp(0, 4)};
    surface::ComparisonLayer relative{ComparisonKind::Relative, {}, surface::divergingRamp(0, 12.345)};
    surface::ComparisonLayer stability{ComparisonKind::Stability, {}, {}};
    stability.scheme.low = 1;
    stability.scheme.high = 3;
    stability.scheme.stops = {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)};
    surface::ComparisonLayer significant{ComparisonKind::Significant, {}, surface::divergingRamp(0, 1)};
    struct Case {
        const surface::ComparisonLayer& layer;
        std::vector<std::string> texts;
        std::vector<double> at;  // where on the ramp each row's colour is
    };
    const Case cases[] = {
        {difference, {"-4", "-2", "0", "2", "4"}, {-4, -2, 0, 2, 4}},
        {relative,
         {"-12.35 %", "-6.17 %", "0 %", "6.17 %", "12.35 %"},
         {-12.345, -6.1725, 0, 6.1725, 12.345}},
        {stability, {"high, stable", "low, stable", "unstable"}, {1, 2, 3}},
        {significant, {"B significantly higher", "not significant", "B significantly lower"}, {1, 0, -1}},
    };
    for (const Case& k : cases) {
        const std::vector<ComparisonLegendRow> rows = comparisonLegend(k.layer);
        ASSERT_EQ(rows.size(), k.texts.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, k.texts[i]);
            EXPECT_EQ(rows[i].color, k.layer.scheme.colorOf(k.at[i])) << k.texts[i];
        }
    }
}

}  // namespace
}  // namespace tarvel::map_viewer
