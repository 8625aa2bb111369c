#include "forms/map_viewer/legend_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "common/number_text.h"
#include "forms/map_viewer/viewer_form.h"
#include "engine/surface/color_ramps.h"

namespace tarvel::map_viewer {

namespace {

// The ramp grid layers are drawn with (as "Add Grid File" and "Create
// Contour Map" colour them).
constexpr int kGridRampNumber = 4;

// A bound as the legend shows it: at most six significant digits, "." as
// the decimal point.
std::string boundText(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : plainText(v);
}

std::string rangeText(double low, double high) { return boundText(low) + " \u2013 " + boundText(high); }

// The colour ApplyLegendColors gives `v` in break `b`.
Rgb gradedColor(const map::ColorBreak& b, double v) {
    const double t = b.endValue == b.startValue ? 0 : (v - b.startValue) / (b.endValue - b.startValue);
    auto channel = [t](int from, int to) {
        return static_cast<int>(std::clamp(std::lround(from + t * (to - from)), 0L, 255L));
    };
    return rgb(channel(redOf(b.startColor), redOf(b.endColor)),
               channel(greenOf(b.startColor), greenOf(b.endColor)),
               channel(blueOf(b.startColor), blueOf(b.endColor)));
}

// A column's index by its name; -1 when the layer has none.
int columnNamed(const map::Shapefile& sf, const std::string& name) {
    for (int k = 0; k < sf.NumFields(); ++k)
        if (const map::Field* field = sf.FieldByIndex(k); field && field->name == name) return k;
    return -1;
}

// The levels of a contour layer, as a swatch each: a band (whose shapes hold
// their range in MIN and MAX, the level being MIN) as its range, a line as
// its level.
std::vector<LegendRow> levelRows(const map::Shapefile& sf, const map::ColorScheme& scheme) {
    std::vector<LegendRow> rows;
    if (scheme.breaks.size() != 1 || scheme.fieldIndex < 0 || scheme.fieldIndex >= sf.NumFields())
        return rows;
    const map::NumericColumn& cells = sf.NumericCells(scheme.fieldIndex);
    const int maxColumn = columnNamed(sf, "MAX");
    const map::NumericColumn* tops =
        columnNamed(sf, "MIN") >= 0 && maxColumn >= 0 ? &sf.NumericCells(maxColumn) : nullptr;
    std::map<double, std::optional<double>> levels;  // level -> the top of its band
    for (std::size_t i = 0; i < cells.values.size() && levels.size() <= kMostListedLevels; ++i) {
        if (!cells.isNumber(static_cast<long>(i))) continue;
        std::optional<double>& top = levels[cells.values[i]];
        if (!top && tops && i < tops->values.size() && tops->isNumber(static_cast<long>(i)))
            top = tops->values[i];
    }
    if (levels.empty() || levels.size() > kMostListedLevels) return rows;
    const map::ColorBreak& b = scheme.breaks.front();
    // The highest level on top, as the map's legend reads downwards.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const double level = it->first;
        const std::optional<double>& top = it->second;
        rows.push_back({LegendRow::Kind::Swatch,
                        {gradedColor(b, level)},
                        level,
                        top.value_or(level),
                        top ? rangeText(level, *top) : boundText(level)});
    }
    return rows;
}

// "Classes as 2022.shp" under a layer showing the classes "Same classes"
// shares from another layer, so that the legend lists them once.
std::optional<std::string> sharedClassesNote(const ViewerForm& f, int handle,
                                             const map::ColorScheme& scheme) {
    if (!f.chkSameClasses.checked() || !f.sharedClasses || f.sharedClasses->handle == handle)
        return std::nullopt;
    const std::vector<map::ColorBreak>& own = scheme.breaks;
    const std::vector<map::ColorBreak>& shared = f.sharedClasses->scheme.breaks;
    const bool same = own.size() == shared.size() &&
                      std::equal(own.begin(), own.end(), shared.begin(), [](const auto& a, const auto& b) {
                          return a.startValue == b.startValue && a.endValue == b.endValue &&
                                 a.startColor == b.startColor && a.endColor == b.endColor;
                      });
    if (!same) return std::nullopt;
    for (const form_kit::ListItem& item : f.lvLegend.items)
        if (item.tag == f.sharedClasses->handle) return "Classes as " + item.text;
    return std::nullopt;
}

}  // namespace

std::vector<LegendRow> legendRows(const ViewerForm& f, int handle) {
    std::vector<LegendRow> rows;
    // A comparison layer: its own ramp's values or its classes.
    if (const auto own = f.comparisonLegends.find(handle); own != f.comparisonLegends.end()) {
        // The cells without a value are not drawn: an empty swatch.
        for (const ComparisonLegendRow& r : own->second)
            rows.push_back({LegendRow::Kind::Swatch,
                            r.transparent ? std::vector<Rgb>{} : std::vector<Rgb>{r.color}, 0, 0, r.text});
        return rows;
    }
    if (const auto grid = f.gridLayers.find(handle); grid != f.gridLayers.end()) {
        const surface::GridColorScheme ramp =
            surface::presetRamp(kGridRampNumber, grid->second.minimum, grid->second.maximum);
        rows.push_back({LegendRow::Kind::Strip, ramp.stops, grid->second.minimum, grid->second.maximum,
                        rangeText(grid->second.minimum, grid->second.maximum)});
        return rows;
    }
    const map::Layer* layer = f.Map1.layer(handle);
    if (!layer || !layer->shapefile || !layer->appliedScheme) return rows;
    const map::ColorScheme& scheme = *layer->appliedScheme;
    if (f.memoryLayers.count(handle)) {
        if (const map::Shapefile* own = f.Map1.GetObject(handle)) {
            rows = levelRows(*own, scheme);
            if (!rows.empty()) return rows;
        }
    }
    if (const std::optional<std::string> shared = sharedClassesNote(f, handle, scheme)) {
        rows.push_back({LegendRow::Kind::Swatch, {}, 0, 0, *shared});
        return rows;
    }
    for (const map::ColorBreak& b : scheme.breaks) {
        std::string text = rangeText(b.startValue, b.endValue);
        // Open ends: the first class holds every value below it, the last every value above.
        const bool first = &b == &scheme.breaks.front(), last = &b == &scheme.breaks.back();
        if (first && last && scheme.openBelow && scheme.openAbove)
            text = "\u2264 " + boundText(b.startValue) + " \u2013 \u2265 " + boundText(b.endValue);
        else if (first && scheme.openBelow) text = "\u2264 " + boundText(b.endValue);
        else if (last && scheme.openAbove) text = "\u2265 " + boundText(b.startValue);
        if (b.startColor == b.endColor)
            rows.push_back({LegendRow::Kind::Swatch, {b.startColor}, b.startValue, b.endValue, text});
        else
            rows.push_back(
                {LegendRow::Kind::Strip, {b.startColor, b.endColor}, b.startValue, b.endValue, text});
    }
    return rows;
}

}  // namespace tarvel::map_viewer
