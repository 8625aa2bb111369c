/*
 * Draws two cleaning pictures from a finished CleanResult: one filter's removal count as a bar,
 * and the flow delay scores as a curve over the shifts tried. Each drawing clears its box and sets
 * the scale before any shape, so shapes are placed in record counts or in seconds and score. The
 * curve's function also hands back the sentence describing it.
 */
#include "forms/field_cleaning/cleaning_charts.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "forms/field_cleaning/reason_map.h"

namespace tarvel::field_cleaning {

namespace {

constexpr Rgb kAxisColor = rgb(110, 110, 110);

std::string seconds(double s) { return significantText(s, 4) + " s"; }

}  // namespace

// Shift in seconds of the first delay score; score k lies k seconds later. Without a Delay report
// holding min_s the axis starts at 0.
double firstDelayShift(const cleaning::CleanResult& result) {
    for (const cleaning::FilterReport& f : result.filters)
        if (f.id == cleaning::FilterId::Delay)
            for (const cleaning::Parameter& p : f.parameters)
                if (p.name == "min_s") return p.value;
    return 0;
}

void drawRemovalBar(form_kit::PictureBox& box, const cleaning::CleanResult& result, cleaning::FilterId id) {
    box.Cls();
    long most = 0;
    for (const cleaning::FilterReport& f : result.filters)
        if (f.on) most = std::max(most, f.removed);
    // The scale follows the largest count among the filters that are on, so bars of different
    // filters compare: with 200 the width is 208. A largest count of 0 takes width 1, as the range
    // needs some width.
    box.Scale(0, 0, most > 0 ? 1.04 * static_cast<double>(most) : 1.0, 1);
    for (const cleaning::FilterReport& f : result.filters)
        if (f.id == id && f.on && f.removed > 0)
            box.Box(0, 0.15, static_cast<double>(f.removed), 0.85, reasonColor(f.id), true);
    box.Line(0, 0, 0, 1, kAxisColor);
}

std::string drawDelayCurve(form_kit::PictureBox& box, const cleaning::CleanResult& result) {
    box.Cls();
    const std::vector<double>& scores = result.delayScores;
    double low = INFINITY, high = -INFINITY;
    for (double v : scores)
        if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    // With no finite score, low is still infinite and no scale can be formed.
    if (scores.empty() || !std::isfinite(low)) return {};
    const double first = firstDelayShift(result);
    const double last = first + static_cast<double>(scores.size() - 1);
    // Equal scores still need height: all at 0.3 give span 0.1, so 0.292 to 0.308.
    const double span = high > low ? high - low : std::max(std::fabs(high), 1.0) * 0.1;
    const double foot = low - 0.08 * span, head = high + 0.08 * span;
    box.Scale(first - 0.5, head, last + 0.5, foot);
    box.Line(first - 0.5, foot, last + 0.5, foot, kAxisColor);
    // First multiple of 5 not below first: -12 gives -10.
    for (double t = std::ceil(first / 5) * 5; t <= last; t += 5)
        box.Line(t, foot, t, foot + 0.06 * (head - foot), kAxisColor);
    if (result.flowDelaySeconds) {
        const double d = *result.flowDelaySeconds;
        box.Line(d, foot, d, head, kChosenShiftColor);
    }
    bool joined = false;
    double px = 0, py = 0;
    for (std::size_t k = 0; k < scores.size(); ++k) {
        const double x = first + static_cast<double>(k), y = scores[k];
        // A non-finite score breaks the line instead of being bridged.
        if (!std::isfinite(y)) {
            joined = false;
            continue;
        }
        if (joined) box.Line(px, py, x, y, kCurveColor);
        const double w = 0.12, h = 0.03 * (head - foot);
        box.Box(x - w, y - h, x + w, y + h, kCurveColor, true);
        px = x, py = y, joined = true;
    }
    std::string text = "Flow delay search: Moran's I of the moved yields by shift, " + seconds(first) +
                       " to " + seconds(last) + " (a tick every 5 s), from " + significantText(low, 4) +
                       " to " + significantText(high, 4) + "; ";
    text += result.flowDelaySeconds ? "the delay taken, " + seconds(*result.flowDelaySeconds) + ", in red."
                                    : "no delay taken.";
    return text;
}

}  // namespace tarvel::field_cleaning
