#include "forms/map_viewer/compare_captions.h"

#include <cmath>

#include "common/number_text.h"

namespace tarvel::map_viewer {

namespace {

using surface::ComparisonKind;

// A value rounded to `decimals` places, as plain text.
std::string rounded(double v, int decimals = 2) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    return plainText(r == 0 ? 0.0 : r);
}

std::string percent(double share) { return rounded(100 * share, 1) + " %"; }

std::vector<ComparisonLegendRow> rampLegend(const surface::GridColorScheme& s, const std::string& unit) {
    std::vector<ComparisonLegendRow> rows;
    for (int k = 0; k <= 4; ++k) {
        const double v = s.low + (s.high - s.low) * k / 4.0;
        rows.push_back({rounded(v) + unit, s.colorOf(v)});
    }
    return rows;
}

std::string differenceSummary(const surface::DifferenceSummary& d) {
    std::string text = "B − A: mean " + rounded(d.mean) + ", SD " + rounded(d.sd) + " over " +
                       std::to_string(d.cells) + " cells; B > A on " + percent(d.shareBHigher);
    if (d.kriged)
        text += "; significantly higher on " + percent(d.shareSigHigher) + ", lower on " +
                percent(d.shareSigLower);
    return text;
}

std::string stabilitySummary(const surface::StabilitySummary& st) {
    return "Stability of " + std::to_string(st.layers) + " layers over " + std::to_string(st.cells) +
           " cells (CV threshold " + rounded(st.cvThreshold) + " %): high, stable " +
           percent(st.shareHighStable) + "; low, stable " + percent(st.shareLowStable) + "; unstable " +
           percent(st.shareUnstable);
}

}  // namespace

std::string comparisonLayerName(ComparisonKind kind) {
    switch (kind) {
        case ComparisonKind::Difference:
            return "B − A";
        case ComparisonKind::Relative:
            return "B / A − 1";
        case ComparisonKind::Significant:
            return "significant";
        case ComparisonKind::MeanRelative:
            return "mean relative yield";
        case ComparisonKind::CV:
            return "CV";
        case ComparisonKind::Stability:
            return "stability";
    }
    return {};
}

std::vector<ComparisonLegendRow> comparisonLegend(const surface::ComparisonLayer& layer) {
    const surface::GridColorScheme& s = layer.scheme;
    switch (layer.kind) {
        case ComparisonKind::Difference:
            return rampLegend(s, "");
        case ComparisonKind::Relative:
        case ComparisonKind::MeanRelative:
        case ComparisonKind::CV:
            return rampLegend(s, " %");
        case ComparisonKind::Significant:
            return {{"B significantly higher", s.colorOf(static_cast<double>(surface::Significance::Higher))},
                    {"not significant", s.colorOf(static_cast<double>(surface::Significance::None))},
                    {"B significantly lower", s.colorOf(static_cast<double>(surface::Significance::Lower))}};
        case ComparisonKind::Stability:
            return {{"high, stable", s.colorOf(static_cast<double>(surface::StabilityClass::HighStable))},
                    {"low, stable", s.colorOf(static_cast<double>(surface::StabilityClass::LowStable))},
                    {"unstable", s.colorOf(static_cast<double>(surface::StabilityClass::Unstable))}};
    }
    return {};
}

std::string comparisonSummary(const surface::Comparison& comparison) {
    if (comparison.difference) return differenceSummary(*comparison.difference);
    if (comparison.stability) return stabilitySummary(*comparison.stability);
    return {};
}

}  // namespace tarvel::map_viewer
