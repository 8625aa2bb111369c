// The words of "Compare Layers": the layers' names, their legend rows and
// the summary line, from the comparison's numbers.
#include "forms/map_viewer/compare_captions.h"

#include <gtest/gtest.h>

namespace tarvel::map_viewer {
namespace {

using surface::ComparisonKind;

// Checks the texts built for layer comparisons from structures filled by hand, without files or a
// window. Tables of cases go through the layer names, the summary line and the legend rows, and
// compare whole strings, so signs, spaces and rounding all count. Throughout, the second layer is
// B and is named before the first, as in "2023 − 2022". Shares come in as fractions and are shown
// as per cent, while the CV threshold and the relative and CV ramps are in per cent already.
TEST(CompareCaptions, EachKindIsNamedWithItsLayersAndColumn) {
    const ComparedLayers years{{"2022", "2023"}, {"YLD_VOL_DR", "YLD_VOL_DR"}, ""};
    // Different columns are named beside their own layers, where a shared one stands once at the
    // end of a difference's name.
    const ComparedLayers columns{{"2022", "2023"}, {"WET", "DRY"}, ""};
    const ComparedLayers grids{{"2022", "2023"}, {"", ""}, ""};
    const ComparedLayers three{{"2021", "2022", "2023"}, {"YLD", "YLD", "YLD"}, ""};
    struct Case {
        ComparisonKind kind;
        // The last case binds this reference to a temporary made from {}. It lives as long as the
        // array because the array is initialized with braces; a Case copied out of it would be
        // left dangling.
        const ComparedLayers& compared;
        std::string name;
    };
    const Case cases[] = {
        {ComparisonKind::Difference, years, "2023 − 2022 (YLD_VOL_DR)"},
        {ComparisonKind::Relative, years, "2023 / 2022 − 1"},
        {ComparisonKind::Significant, years, "2023 − 2022 significant"},
        {ComparisonKind::Difference, columns, "2023 (DRY) − 2022 (WET)"},
        {ComparisonKind::Relative, columns, "2023 (DRY) / 2022 (WET) − 1"},
        {ComparisonKind::Difference, grids, "2023 − 2022"},
        {ComparisonKind::MeanRelative, three, "mean relative yield (YLD)"},
        {ComparisonKind::CV, three, "CV (YLD)"},
        {ComparisonKind::Stability, three, "stability (YLD)"},
        {ComparisonKind::Difference, {}, "B − A"},  // layers without names
    };
    for (const Case& k : cases) EXPECT_EQ(comparisonLayerName(k.kind, k.compared), k.name);
    // The names without a file's ending.
    EXPECT_EQ(comparedName("2022.shp"), "2022");
    // The ending is recognised whatever its case.
    EXPECT_EQ(comparedName("field.TIF"), "field");
    EXPECT_EQ(comparedName("2023.gpkg"), "2023");
    EXPECT_EQ(comparedName("2023.geojson"), "2023");
    EXPECT_EQ(comparedName("2023.csv"), "2023");
    EXPECT_EQ(comparedName("2022 (handle 3)"), "2022 (handle 3)");
    // Removing the ending here would leave an empty name, so the text stays whole.
    EXPECT_EQ(comparedName(".shp"), ".shp");
}

TEST(CompareCaptions, TheSummaryLineWordsTheNumbers) {
    surface::DifferenceSummary plain;
    plain.cells = 1234;
    // Means show at most two decimals without trailing zeros: 10.004 becomes "10".
    plain.mean = 10.004;
    plain.sd = 2.5;
    plain.shareBHigher = 1;
    surface::DifferenceSummary kriged = plain;
    kriged.mean = -0.001;  // rounds to 0, shown without a sign
    kriged.shareBHigher = 0.4567;
    // This flag brings in the part on significance; the plain summary has none.
    kriged.kriged = true;
    kriged.shareSigHigher = 0.25;
    // 0.04 per cent rounds to "0 %", as shares show one decimal at most.
    kriged.shareSigLower = 0.0004;
    kriged.shareExpectedByChance = 0.05;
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
    // Which of the two summaries is set decides the wording: a difference or a stability.
    const Case cases[] = {
        {{{}, plain, std::nullopt, {}}, "B − A: mean 10, SD 2.5 over 1234 cells; B > A on 100 %"},
        {{{}, kriged, std::nullopt, {}},
         "B − A: mean 0, SD 2.5 over 1234 cells; B > A on 45.7 %; significantly higher on 25 %, lower on 0 "
         "% (5 % expected by chance)"},
        {{{}, std::nullopt, stability, {}},
         "Stability of 3 layers over 99 cells (CV threshold 30 %): high, stable 33.3 %; low, stable 50 %; "
         "unstable 16.7 %"},
    };
    for (const Case& k : cases) EXPECT_EQ(comparisonSummary(k.comparison), k.summary);
    // With the layers' names.
    const ComparedLayers years{{"2022", "2023"}, {"YLD", "YLD"}, ""};
    // Given the layers, their names replace A and B in the heading and in the share.
    EXPECT_EQ(comparisonSummary({{}, plain, std::nullopt, {}}, years),
              "2023 − 2022 (YLD): mean 10, SD 2.5 over 1234 cells; 2023 > 2022 on 100 %");
}

TEST(CompareCaptions, LegendsAreTheRampsValuesOrTheClasses) {
    surface::ComparisonLayer difference{ComparisonKind::Difference, {}, surface::divergingRamp(0, 4)};
    // The limit is already in per cent: 12.345 shows as 12.35 %, not multiplied by 100.
    surface::ComparisonLayer relative{ComparisonKind::Relative, {}, surface::divergingRamp(0, 12.345)};
    surface::ComparisonLayer stability{ComparisonKind::Stability, {}, {}};
    // Three stops over 1 to 3 put the classes 1, 2 and 3 exactly on a stop each, so no class gets
    // a mixed colour.
    stability.scheme.low = 1;
    stability.scheme.high = 3;
    stability.scheme.stops = {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)};
    surface::ComparisonLayer significant{ComparisonKind::Significant, {}, surface::divergingRamp(0, 1)};
    surface::ComparisonLayer cv{ComparisonKind::CV, {}, surface::presetRamp(5, 0, 40)};
    struct Case {
        const surface::ComparisonLayer& layer;
        std::string unit;
        std::vector<std::string> texts;  // the last, "no value", not drawn
        std::vector<double> at;          // where on the ramp each row's colour is
    };
    // Value ramps give five evenly spaced rows, from low to high: -4 to 4 goes in steps of 2. A
    // diverging ramp is open at both ends, the CV ramp only at the top. Significance has three
    // fixed texts and runs the other way, from 1 to -1.
    const Case cases[] = {
        {difference, "", {"≤ -4", "-2", "0", "2", "≥ 4", "no value"}, {-4, -2, 0, 2, 4}},
        {difference,
         "t/ha",
         {"≤ -4 t/ha", "-2 t/ha", "0 t/ha", "2 t/ha", "≥ 4 t/ha", "no value"},
         {-4, -2, 0, 2, 4}},
        {relative,
         "t/ha",  // per cent whatever the column's unit
         {"≤ -12.35 %", "-6.17 %", "0 %", "6.17 %", "≥ 12.35 %", "no value"},
         {-12.345, -6.1725, 0, 6.1725, 12.345}},
        {cv, "", {"0 %", "10 %", "20 %", "30 %", "≥ 40 %", "no value"}, {0, 10, 20, 30, 40}},
        {stability, "", {"high, stable", "low, stable", "unstable", "no value"}, {1, 2, 3}},
        {significant,
         "",
         {"significantly higher", "not significant", "significantly lower", "no value"},
         {1, 0, -1}},
    };
    for (const Case& k : cases) {
        const std::vector<ComparisonLegendRow> rows = comparisonLegend(k.layer, k.unit);
        ASSERT_EQ(rows.size(), k.texts.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, k.texts[i]);
            // Only the closing "no value" row is transparent.
            EXPECT_EQ(rows[i].transparent, i + 1 == rows.size()) << k.texts[i];
            // "at" has one entry fewer than the rows, as "no value" has no place on the ramp.
            if (i < k.at.size()) {
                EXPECT_EQ(rows[i].color, k.layer.scheme.colorOf(k.at[i])) << k.texts[i];
            }
        }
    }
}

}  // namespace
}  // namespace tarvel::map_viewer
