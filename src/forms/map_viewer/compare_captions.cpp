/*
 * Turns the results of a layer comparison into text: layer names, legend rows and a summary line.
 * Index 0 of the compared layers is A and index 1 is B, and the captions of a pair name B first.
 * Whether a column appears once behind the caption or beside each name depends on whether all
 * layers share it. The summary of a difference begins with the same name that its layer gets.
 */
#include "forms/map_viewer/compare_captions.h"

#include <array>
#include <cctype>
#include <cmath>

#include "common/number_text.h"

namespace tarvel::map_viewer {

namespace {

using surface::ComparisonKind;

// A value rounded to `decimals` places, as plain text.
std::string rounded(double v, int decimals = 2) {
    // With 2 decimals, 3.14159 is scaled to 314.159, rounded to 314 and divided back to 3.14.
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    // A value such as -0.001 rounds to negative zero, which compares equal to 0 and is replaced by
    // a plain 0 so that no minus sign can show.
    return plainText(r == 0 ? 0.0 : r);
}

// Takes a fraction, not a per cent value: 0.1234 gives "12.3 %".
std::string percent(double share) { return rounded(100 * share, 1) + " %"; }

// The ramp's values at its ends, quarters and middle; the ends marked where
// the cells beyond them take their colours.
std::vector<ComparisonLegendRow> rampLegend(const surface::GridColorScheme& s, const std::string& unit,
                                            bool lowEnd, bool highEnd) {
    std::vector<ComparisonLegendRow> rows;
    const std::string suffix = unit.empty() ? "" : " " + unit;
    for (int k = 0; k <= 4; ++k) {
        // A ramp from 0 to 10 gives 0, 2.5, 5, 7.5 and 10. The colour is taken from the unrounded
        // value, so rounding the text does not shift it.
        const double v = s.low + (s.high - s.low) * k / 4.0;
        const std::string mark = k == 0 && lowEnd ? "≤ " : k == 4 && highEnd ? "≥ " : "";
        rows.push_back({mark + rounded(v) + suffix, s.colorOf(v)});
    }
    return rows;
}

std::string nameOf(const ComparedLayers& c, std::size_t i) {
    // A missing name and an empty one are treated alike, so even a default ComparedLayers yields
    // "B" and "A".
    if (i < c.names.size() && !c.names[i].empty()) return c.names[i];
    return std::string(1, static_cast<char>('A' + i));
}

std::string columnOf(const ComparedLayers& c, std::size_t i) {
    return i < c.columns.size() ? c.columns[i] : std::string();
}

// The column every layer shares; empty when they differ or have none.
std::string sharedColumn(const ComparedLayers& c) {
    // An empty result has two meanings, differing columns or no column at all; callers that must
    // tell them apart look at columnOf as well.
    if (c.columns.empty()) return {};
    for (const std::string& col : c.columns)
        if (col != c.columns.front()) return {};
    return c.columns.front();
}

// "2023" and "2022", each with its column when the two differ.
std::pair<std::string, std::string> pairNames(const ComparedLayers& c) {
    std::string b = nameOf(c, 1), a = nameOf(c, 0);
    // When only one layer has a column, only that name gets a bracket, as in "2023 (DRY)" beside a
    // plain "2022".
    if (sharedColumn(c).empty()) {
        if (const std::string col = columnOf(c, 1); !col.empty()) b += " (" + col + ")";
        if (const std::string col = columnOf(c, 0); !col.empty()) a += " (" + col + ")";
    }
    return {b, a};
}

std::string withShared(const std::string& name, const ComparedLayers& c) {
    // Differing columns leave the name unchanged here. For a pair they already stand in the names
    // from pairNames, so a column is not written twice.
    const std::string col = sharedColumn(c);
    return col.empty() ? name : name + " (" + col + ")";
}

std::string differenceSummary(const surface::DifferenceSummary& d, const ComparedLayers& c) {
    const auto [b, a] = pairNames(c);
    std::string text = comparisonLayerName(ComparisonKind::Difference, c) + ": mean " + rounded(d.mean) +
                       ", SD " + rounded(d.sd) + " over " + std::to_string(d.cells) + " cells; " + b + " > " +
                       a + " on " + percent(d.shareBHigher);
    // The significance shares are added only for a kriged difference.
    if (d.kriged)
        text += "; significantly higher on " + percent(d.shareSigHigher) + ", lower on " +
                percent(d.shareSigLower) + " (" + percent(d.shareExpectedByChance) + " expected by chance)";
    return text;
}

std::string stabilitySummary(const surface::StabilitySummary& st) {
    // The threshold is printed as it stands, already in per cent, while the shares are fractions
    // and go through percent().
    return "Stability of " + std::to_string(st.layers) + " layers over " + std::to_string(st.cells) +
           " cells (CV threshold " + rounded(st.cvThreshold) + " %): high, stable " +
           percent(st.shareHighStable) + "; low, stable " + percent(st.shareLowStable) + "; unstable " +
           percent(st.shareUnstable);
}

}  // namespace

std::string comparedName(const std::string& layerName) {
    static const std::array<const char*, 14> endings{".shp",  ".tif", ".tiff", ".asc",  ".grd",
                                                     ".img",  ".vrt", ".nc",   ".gpkg", ".geojson",
                                                     ".json", ".csv", ".fgb",  ".kml"};
    for (const char* ending : endings) {
        const std::string e = ending;
        // A name that is nothing but an ending, such as ".shp", is kept whole, so stripping cannot
        // leave an empty name.
        if (layerName.size() <= e.size()) continue;
        bool same = true;
        // Only the layer's name is lowered, so the endings in the list must be written in lower
        // case. The first match returns, so "a.tif.csv" loses one ending and becomes "a.tif".
        for (std::size_t k = 0; k < e.size() && same; ++k)
            same =
                std::tolower(static_cast<unsigned char>(layerName[layerName.size() - e.size() + k])) == e[k];
        if (same) return layerName.substr(0, layerName.size() - e.size());
    }
    return layerName;
}

std::string comparisonLayerName(ComparisonKind kind, const ComparedLayers& compared) {
    const auto [b, a] = pairNames(compared);
    switch (kind) {
        case ComparisonKind::Difference:
            return withShared(b + " − " + a, compared);
        case ComparisonKind::Relative:
            // Unlike the difference, the ratio and the significance captions omit a shared column;
            // differing ones still show through the pair's names.
            return b + " / " + a + " − 1";
        case ComparisonKind::Significant:
            return b + " − " + a + " significant";
        case ComparisonKind::MeanRelative:
            return withShared("mean relative yield", compared);
        case ComparisonKind::CV:
            return withShared("CV", compared);
        case ComparisonKind::Stability:
            return withShared("stability", compared);
    }
    return {};
}

std::vector<ComparisonLegendRow> comparisonLegend(const surface::ComparisonLayer& layer,
                                                  const std::string& unit) {
    const surface::GridColorScheme& s = layer.scheme;
    std::vector<ComparisonLegendRow> rows;
    switch (layer.kind) {
        case ComparisonKind::Difference:
            rows = rampLegend(s, unit, true, true);
            break;
        case ComparisonKind::Relative:
        case ComparisonKind::MeanRelative:
            // The caller's unit is not used for the relative kinds, whose ramps are labelled in
            // per cent.
            rows = rampLegend(s, "%", true, true);
            break;
        case ComparisonKind::CV:
            // Only the upper end is marked, so the lowest row is shown as a plain value.
            rows = rampLegend(s, "%", false, true);
            break;
        case ComparisonKind::Significant:
            // Class numbers go through the same colorOf as ramp values, so the legend has no
            // colour table of its own to keep in step with the scheme.
            rows = {{"significantly higher", s.colorOf(static_cast<double>(surface::Significance::Higher))},
                    {"not significant", s.colorOf(static_cast<double>(surface::Significance::None))},
                    {"significantly lower", s.colorOf(static_cast<double>(surface::Significance::Lower))}};
            break;
        case ComparisonKind::Stability:
            rows = {{"high, stable", s.colorOf(static_cast<double>(surface::StabilityClass::HighStable))},
                    {"low, stable", s.colorOf(static_cast<double>(surface::StabilityClass::LowStable))},
                    {"unstable", s.colorOf(static_cast<double>(surface::StabilityClass::Unstable))}};
            break;
    }
    // Added after the switch so that every kind ends with it; the colour 0 is only a filler, as
    // the row is flagged transparent.
    rows.push_back({"no value", 0, true});
    return rows;
}

std::string comparisonSummary(const surface::Comparison& comparison, const ComparedLayers& compared) {
    // A difference takes precedence over a stability result; with neither, the summary is empty.
    if (comparison.difference) return differenceSummary(*comparison.difference, compared);
    if (comparison.stability) return stabilitySummary(*comparison.stability);
    return {};
}

}  // namespace tarvel::map_viewer
